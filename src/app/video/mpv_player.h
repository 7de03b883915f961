#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

struct mpv_event;
struct mpv_handle;

/// One libmpv player: opens a stream, reports buffering, playback, errors and stalls.
///
/// Its picture is drawn by a `VideoSurface` bound to it. A stream opened before any surface is
/// ready waits for one, because libmpv gives up on video when it starts without a render context.
class MpvPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(bool stalled READ isStalled NOTIFY stalledChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(int stallTimeout READ stallTimeout WRITE setStallTimeout NOTIFY stallTimeoutChanged)
    Q_PROPERTY(
        bool autoReconnect READ autoReconnect WRITE setAutoReconnect NOTIFY autoReconnectChanged)
    Q_PROPERTY(bool reconnecting READ isReconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(int refusedStatus READ refusedStatus NOTIFY refusedStatusChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
    Q_PROPERTY(QString recordFile READ recordFile NOTIFY recordFileChanged)

public:
    explicit MpvPlayer(QObject *parent = nullptr);
    ~MpvPlayer() override;

    /// The media address last opened, as libmpv was given it.
    QString source() const { return m_source; }
    bool isBuffering() const { return m_buffering; }
    bool isPlaying() const { return m_playing; }
    bool isStalled() const { return m_stalled; }
    QString errorString() const { return m_errorString; }
    int volume() const { return m_volume; }
    void setVolume(int volume);
    /// Milliseconds without playback progress after which an open stream counts as stalled.
    int stallTimeout() const { return m_stallTimeout; }
    void setStallTimeout(int milliseconds);

    /// Whether a stream that stalls, fails or ends is opened again, after 1, 2, 4, 8, then every
    /// 15 seconds, until pictures come back or another stream is opened. One that its server
    /// refused (refusedStatus) is opened again every 15 seconds, without reconnecting.
    bool autoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool enabled);
    /// Waiting to open the stream again, or opened again with no picture yet.
    bool isReconnecting() const { return m_reconnecting; }
    /// The RTSP status (400 to 499) with which the server refused the stream last, which opening
    /// it again will not mend; 0 when it did not, and again once pictures come.
    int refusedStatus() const { return m_refusedStatus; }
    /// The picture's size as shown, its pixel aspect applied; empty while there is none.
    QSize videoSize() const { return m_videoSize; }

    /// Sets a libmpv property (or option) from its text form; a refusal goes to the log.
    Q_INVOKABLE void setMpvProperty(const QString &name, const QString &value);
    /// Opens a media address as libmpv reads it, replacing the current stream; playback starts
    /// as soon as it can. Text, because libmpv's own addresses ("av://lavfi:...") are no URLs.
    Q_INVOKABLE void open(const QString &address);
    /// Opens `url` with its user information percent-encoded: FFmpeg decodes it, and a raw "/"
    /// or "@" in a password would break the address.
    void open(const QUrl &url);
    Q_INVOKABLE void stop();
    /// Saves the picture on screen, as the camera sent it, as a PNG at `path`; snapshotSaved or
    /// snapshotFailed tells how it went.
    Q_INVOKABLE void saveSnapshot(const QString &path);

    /// Writes the stream into `path` as it arrives, neither decoded nor encoded again, its suffix
    /// choosing the container, until endRecording. Opening a stream, again or another, a stall
    /// and a failure end it first, so a reconnection never writes over what was recorded.
    void record(const QString &path);
    /// Closes the file being recorded (recordingEnded); nothing when none is.
    void endRecording();
    /// The file being recorded, empty when none is.
    QString recordFile() const { return m_recordFile; }

    /// The core, shared with the surfaces' render contexts: they must be freed before it.
    std::shared_ptr<mpv_handle> handle() const { return m_handle; }
    /// Told by the bound surface once its render context exists, and when it is gone.
    void setVideoOutputReady(bool ready);

Q_SIGNALS:
    void sourceChanged();
    void bufferingChanged();
    void playingChanged();
    void stalledChanged();
    void errorStringChanged();
    void volumeChanged();
    void stallTimeoutChanged();
    void autoReconnectChanged();
    void reconnectingChanged();
    void refusedStatusChanged();
    void videoSizeChanged();
    void snapshotSaved(const QString &path);
    void snapshotFailed(const QString &path, const QString &message);
    void recordFileChanged();
    /// The file at `path` is closed: what it holds plays.
    void recordingEnded(const QString &path);
    /// Writing `path` failed (a full disk, a file that cannot be written); recording ended, and
    /// what was written before stays.
    void recordingFailed(const QString &path, const QString &message);
    /// The stream failed to open or broke off; `message` is libmpv's reason.
    void errorOccurred(const QString &message);

private:
    static void onWakeup(void *player);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void startStream();
    void setError(const QString &message);
    void updateState();
    void onStallTimeout();
    void scheduleReconnect();
    void reconnect();
    void setReconnecting(bool reconnecting);
    void setRefusedStatus(int status);
    /// Stops libmpv's recording; the file it wrote, or an empty text when there was none.
    QString closeRecordFile();
    /// Asks the stream's server why opening `attempt` failed, then reconnects as that says.
    QCoro::Task<> explainFailure(quint64 attempt);

    std::shared_ptr<mpv_handle> m_handle;
    std::atomic_bool m_drainQueued = false;
    QString m_source;
    QString m_errorString;
    QTimer m_watchdog;
    QTimer m_retry;
    int m_retries = 0;
    std::map<uint64_t, QString> m_snapshots;
    uint64_t m_nextSnapshot = 0;
    bool m_autoReconnect = false;
    bool m_reconnecting = false;
    int m_refusedStatus = 0;
    QString m_recordFile;
    // Each open and stop starts a new one: what an earlier one learns late changes nothing.
    quint64 m_attempt = 0;
    int64_t m_entryId = 0;
    int m_volume = 100;
    int m_stallTimeout = 10000;
    bool m_active = false;
    bool m_started = false;
    bool m_videoOutputReady = false;
    bool m_coreIdle = true;
    bool m_pausedForCache = false;
    bool m_buffering = false;
    bool m_playing = false;
    bool m_stalled = false;
    QSize m_videoSize;
};
