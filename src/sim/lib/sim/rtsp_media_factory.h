#pragma once

#include "sim/rtsp_service_private.h"

#include <QMap>
#include <QString>

#include <gst/rtsp-server/rtsp-server.h>

namespace sim {

/// The role that lets a viewer open a stream: the factories grant it, the server's users hold it.
inline constexpr const char *kViewerRole = "viewer";

/// What one mount point of a stream server serves.
struct MediaFactoryInfo
{
    RtspService::Private *d = nullptr;
    QString serverId;
    bool pardex = false;
    QMap<int, QString> titles;
    bool multiCamera = false;
};

/// A media factory that makes, for each viewer, the pipeline of the camera the address names;
/// it owns `info`.
GstRTSPMediaFactory *newMediaFactory(MediaFactoryInfo *info);

} // namespace sim
