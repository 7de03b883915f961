#pragma once

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

namespace sim {

/// The RTSP streams of every camera server, served by GStreamer on a thread of its own.
class RtspService : public QObject
{
    Q_OBJECT

public:
    struct StreamServer
    {
        QString serverId;
        bool pardex = false;
        QString login;
        QString password;
        QMap<int, QString> titles; // by camera number
        QMap<int, bool> hd; // whether the camera streams with the HD table, by camera number
        bool multiCamera = false; // a P7304: the address names the camera
        bool basicAuth = false; // challenges with Basic instead of Digest
        QList<QHostAddress> addresses;
        quint16 port = 0; // 0: ephemeral; set to the bound port
    };

    explicit RtspService(QObject *parent = nullptr);
    ~RtspService() override;

    /// Paints each picture's send time into it (frame_stamp.h); before start().
    void setFrameStamps(bool enabled);
    bool start(QString *error);
    bool addServer(StreamServer &stream, QString *error);
    void setOverlayText(const QString &serverId, int cameraNumber, const QString &text);
    void setStalled(const QString &serverId, bool stalled);
    /// Answers every DESCRIBE at that server with `status` (0: serves again).
    void setRefusal(const QString &serverId, int status);

    /// Why an Axis server would refuse to describe that stream address, or "" when it serves it.
    static QString refusalOf(const StreamServer &server, const QString &path, const QString &query);

    struct Private; // shared with the GStreamer callbacks

Q_SIGNALS:
    /// An RTSP request or session change, delivered on the owner's thread.
    void event(const QJsonObject &event);

private:
    std::unique_ptr<Private> d;
};

} // namespace sim
