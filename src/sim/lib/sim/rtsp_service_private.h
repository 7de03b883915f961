/*
 * Keeps the state that the RTSP service shares with its GStreamer callbacks: the main loop and its
 * thread, a record per server and the streams being served. Settings are kept by string key under
 * one mutex, and events leave through a queued call to the owner.
 */
#pragma once

#include "sim/rtsp_service.h"

#include <QHash>
#include <QJsonObject>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <mutex>
#include <thread>
#include <vector>

namespace sim {

struct RtspService::Private
{
    RtspService *q = nullptr;
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    std::thread thread;
    GSource *refresh = nullptr;

    struct Server
    {
        GstRTSPServer *server = nullptr;
        guint source = 0;
        QString serverId;
        QString login;
        QString password;
        StreamServer stream;
    };
    std::vector<Server *> servers;

    struct Stream
    {
        // GLib records the address of a GWeakRef, so a Stream must stay where it was allocated.
        GWeakRef overlay;
        GWeakRef videoValve;
        GWeakRef audioValve;
        QString key;
        QString serverId;
        QString shownText;
        bool shownStalled = false;
    };
    bool stampFrames = false; // set before start
    std::mutex mutex; // guards everything below
    QHash<QString, QString> texts;
    QSet<QString> stalled;
    QHash<QString, int> refusals; // status by server id
    std::vector<Stream *> streams;

    void post(QJsonObject event)
    {
        // With q as context, an event still queued when q is destroyed is dropped.
        QMetaObject::invokeMethod(
            q, [q = q, event] { Q_EMIT q->event(event); }, Qt::QueuedConnection);
    }
    static QString key(const QString &serverId, int camera)
    {
        return serverId + QLatin1Char('#') + QString::number(camera);
    }
    void refreshStreams();
};

} // namespace sim
