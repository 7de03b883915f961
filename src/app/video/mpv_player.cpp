#include "video/mpv_player.h"
#include "app_logging.h"
#include "video/mpv_extras_off.h"
#include "video/mpv_library.h"

#include "utils/backoff.h"
#include "utils/rtsp_status.h"
#include "utils/secret_mask.h"
#include "utils/task.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <iterator>

namespace {

enum Observed : uint64_t { CoreIdle = 1, PausedForCache, TimePos, DisplayWidth, DisplayHeight };
// Reply ids of snapshot requests start here, far from the observed properties' ids.
constexpr uint64_t kSnapshotIds = 1000;

void destroyHandle(mpv_handle *handle)
{
    // The last owner may be a surface's renderer on the render thread, which must not wait for
    // the core: the core is shut down on the GUI thread instead.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [handle] { destroyHandle(handle); }, Qt::QueuedConnection);
        return;
    }
    mpv_terminate_destroy(handle);
    if (app)
        releaseFreedHeapSoon();
}

void setOption(mpv_handle *handle, const char *name, const char *value)
{
    const int status = mpv_set_option_string(handle, name, value);
    if (status < 0)
        qCWarning(lcVideo) << "libmpv refused option" << name << mpv_error_string(status);
}

void logMessage(const mpv_event_log_message &message)
{
    const QString text = maskUrlPasswords(QStringLiteral("[%1] %2").arg(
        QString::fromUtf8(message.prefix), QString::fromUtf8(message.text).trimmed()));
    // libmpv narrates the stream it reads ("No video PTS!", a packet cut short at a stop) and the
    // outputs it tries (no sound server here, the next one then): no fault of ours. The player's
    // own warnings tell when a stream fails.
    switch (message.log_level) {
    case MPV_LOG_LEVEL_FATAL:
    case MPV_LOG_LEVEL_ERROR:
    case MPV_LOG_LEVEL_WARN:
    case MPV_LOG_LEVEL_INFO:
        qCInfo(lcMpv).noquote() << text;
        break;
    default:
        qCDebug(lcMpv).noquote() << text;
        break;
    }
}

} // namespace

MpvPlayer::MpvPlayer(QObject *parent)
    : QObject(parent)
{
    m_watchdog.setSingleShot(true);
    m_watchdog.setInterval(m_stallTimeout);
    connect(&m_watchdog, &QTimer::timeout, this, &MpvPlayer::onStallTimeout);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &MpvPlayer::reconnect);

    // libmpv refuses to start under a locale that formats numbers otherwise.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle) {
        m_errorString = QStringLiteral("libmpv could not create a player");
        qCWarning(lcVideo) << m_errorString;
        return;
    }
    m_handle = std::shared_ptr<mpv_handle>(handle, destroyHandle);

    // "profile" first: it resets "audio-buffer", among others.
    setOption(handle, "profile", "low-latency");
    setOption(handle, "hwdec", "no");
    setOption(handle, "audio-buffer", "0.2");
    // "audio-fallback-to-null" stays off: without a sound device, the picture would wait for a null
    // output's silence to fill its buffer before it shows.
    // The low-latency profile never reports buffering on its own.
    setOption(handle, "cache-pause", "yes");
    setOption(handle, "cache-pause-wait", "0.2");
    // Rendering must never wait for a frame's display time on the scene graph's thread.
    setOption(handle, "video-timing-offset", "0");
    // Without a surface's render context there is no video, never a window of libmpv's own.
    setOption(handle, "vo", "libmpv");
    // No hardware decoding, so no probing of CUDA or VA-API when a render context is made.
    setOption(handle, "gpu-hwdec-interop", "no");
    for (const char *option : kMpvExtrasOff)
        setOption(handle, option, "no");

    mpv_request_log_messages(handle, lcMpv().isDebugEnabled() ? "v" : "info");
    mpv_observe_property(handle, CoreIdle, "core-idle", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, TimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, DisplayWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(handle, DisplayHeight, "dheight", MPV_FORMAT_INT64);
    mpv_set_wakeup_callback(handle, &MpvPlayer::onWakeup, this);

    const int status = mpv_initialize(handle);
    if (status < 0) {
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        m_handle.reset();
        m_errorString = QStringLiteral("libmpv could not start a player: %1")
                            .arg(QString::fromUtf8(mpv_error_string(status)));
        qCWarning(lcVideo) << m_errorString;
    }
}

MpvPlayer::~MpvPlayer()
{
    if (!m_handle)
        return;
    // Returns only once no wakeup callback runs any more, so none can reach a dead player.
    mpv_set_wakeup_callback(m_handle.get(), nullptr, nullptr);
    // A surface may keep the core a little longer; it has nothing left to play.
    const char *args[] = {"stop", nullptr};
    mpv_command_async(m_handle.get(), 0, args);
}

void MpvPlayer::setVolume(int volume)
{
    volume = qBound(0, volume, 100);
    if (volume == m_volume)
        return;
    m_volume = volume;
    if (m_handle) {
        double value = volume;
        mpv_set_property_async(m_handle.get(), 0, "volume", MPV_FORMAT_DOUBLE, &value);
    }
    Q_EMIT volumeChanged();
}

void MpvPlayer::setStallTimeout(int milliseconds)
{
    if (milliseconds == m_stallTimeout || milliseconds <= 0)
        return;
    m_stallTimeout = milliseconds;
    m_watchdog.setInterval(milliseconds);
    if (m_watchdog.isActive())
        m_watchdog.start();
    Q_EMIT stallTimeoutChanged();
}

void MpvPlayer::setMpvProperty(const QString &name, const QString &value)
{
    if (!m_handle)
        return;
    const QByteArray utf8Name = name.toUtf8();
    const QByteArray utf8Value = value.toUtf8();
    const char *data = utf8Value.constData();
    // Asynchronous: the GUI thread never waits for the core, which may be waiting for a frame.
    const int status
        = mpv_set_property_async(m_handle.get(), 0, utf8Name.constData(), MPV_FORMAT_STRING, &data);
    if (status < 0)
        qCWarning(lcVideo) << "libmpv refused property" << name << mpv_error_string(status);
}

void MpvPlayer::open(const QUrl &url)
{
    open(url.isValid() ? url.toString(QUrl::FullyEncoded) : QString());
}

void MpvPlayer::open(const QString &address)
{
    if (m_source != address) {
        m_source = address;
        Q_EMIT sourceChanged();
    }
    m_active = !address.isEmpty();
    m_started = false;
    ++m_attempt;
    m_retry.stop();
    m_retries = 0;
    setReconnecting(false);
    setRefusedStatus(0);
    setError(QString());
    if (!m_active) {
        stop();
        return;
    }
    if (m_videoOutputReady)
        startStream();
    else
        qCDebug(lcVideo) << "Waiting for the video surface before opening"
                         << maskUrlPasswords(address);
    updateState();
}

void MpvPlayer::stop()
{
    endRecording();
    m_active = false;
    m_started = false;
    ++m_attempt;
    m_watchdog.stop();
    m_retry.stop();
    m_retries = 0;
    setReconnecting(false);
    setRefusedStatus(0);
    if (m_stalled) {
        m_stalled = false;
        Q_EMIT stalledChanged();
    }
    if (m_handle) {
        const char *args[] = {"stop", nullptr};
        mpv_command_async(m_handle.get(), 0, args);
    }
    updateState();
}

void MpvPlayer::setVideoOutputReady(bool ready)
{
    if (ready == m_videoOutputReady)
        return;
    m_videoOutputReady = ready;
    // A new render context also brings back the video of a stream that lost its old one.
    if (ready && m_active)
        startStream();
}

void MpvPlayer::startStream()
{
    if (!m_handle) {
        setError(
            m_errorString.isEmpty() ? QStringLiteral("libmpv is not available") : m_errorString);
        return;
    }
    endRecording();
    qCInfo(lcVideo) << "Opening" << maskUrlPasswords(m_source);
    ++m_attempt;
    const QByteArray address = m_source.toUtf8();
    const char *args[] = {"loadfile", address.constData(), "replace", nullptr};
    const int status = mpv_command_async(m_handle.get(), 0, args);
    if (status < 0) {
        setError(QString::fromUtf8(mpv_error_string(status)));
        return;
    }
    m_started = true;
    if (m_stalled) {
        m_stalled = false;
        Q_EMIT stalledChanged();
    }
    m_watchdog.start();
}

void MpvPlayer::onWakeup(void *player)
{
    // Runs on a libmpv thread: only hand over to the GUI thread, once per batch of events.
    auto *self = static_cast<MpvPlayer *>(player);
    if (!self->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents()
{
    m_drainQueued = false;
    if (!m_handle)
        return;
    for (;;) {
        const mpv_event *event = mpv_wait_event(m_handle.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    updateState();
}

void MpvPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_LOG_MESSAGE: {
        const auto &message = *static_cast<const mpv_event_log_message *>(event.data);
        logMessage(message);
        // The recorder says only in its log that it cannot write, and goes on trying.
        if (message.log_level <= MPV_LOG_LEVEL_ERROR && qstrcmp(message.prefix, "recorder") == 0
            && !m_recordFile.isEmpty()) {
            const QString path = closeRecordFile();
            qCWarning(lcVideo).noquote() << "Recording to" << path << "failed:" << message.text;
            Q_EMIT recordingFailed(path, QString::fromUtf8(message.text).trimmed());
        }
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (event.reply_userdata == TimePos) {
            if (property->format == MPV_FORMAT_DOUBLE && m_active && m_started) {
                m_watchdog.start();
                m_retries = 0;
                setReconnecting(false);
                setRefusedStatus(0);
                if (m_stalled) {
                    m_stalled = false;
                    Q_EMIT stalledChanged();
                }
            }
        } else if (event.reply_userdata == DisplayWidth || event.reply_userdata == DisplayHeight) {
            // Unavailable (no picture) reads as 0.
            const int value = property->format == MPV_FORMAT_INT64
                ? int(*static_cast<const int64_t *>(property->data))
                : 0;
            QSize size = m_videoSize;
            if (event.reply_userdata == DisplayWidth)
                size.setWidth(value);
            else
                size.setHeight(value);
            if (size != m_videoSize) {
                m_videoSize = size;
                Q_EMIT videoSizeChanged();
            }
        } else if (property->format == MPV_FORMAT_FLAG) {
            const bool value = *static_cast<const int *>(property->data) != 0;
            if (event.reply_userdata == CoreIdle)
                m_coreIdle = value;
            else if (event.reply_userdata == PausedForCache)
                m_pausedForCache = value;
        }
        break;
    }
    case MPV_EVENT_START_FILE:
        m_entryId = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        // The end of a stream that a newer open replaced says nothing about the current one.
        if (end->playlist_entry_id != m_entryId || !m_active || !m_started)
            break;
        endRecording();
        if (end->reason == MPV_END_FILE_REASON_ERROR) {
            m_active = false;
            m_watchdog.stop();
            setError(QString::fromUtf8(mpv_error_string(end->error)));
            // libmpv tells that the stream failed, not why: its server may say.
            fireAndForget(explainFailure(m_attempt));
        } else if (end->reason == MPV_END_FILE_REASON_EOF) {
            m_active = false;
            m_watchdog.stop();
            qCInfo(lcVideo) << "The stream" << maskUrlPasswords(m_source) << "ended";
            scheduleReconnect();
        }
        break;
    }
    case MPV_EVENT_COMMAND_REPLY:
        if (const auto snapshot = m_snapshots.find(event.reply_userdata);
            snapshot != m_snapshots.end()) {
            const QString path = snapshot->second;
            m_snapshots.erase(snapshot);
            if (event.error < 0)
                Q_EMIT snapshotFailed(path, QString::fromUtf8(mpv_error_string(event.error)));
            else
                Q_EMIT snapshotSaved(path);
            break;
        }
        [[fallthrough]];
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.error < 0)
            qCWarning(lcVideo) << "libmpv refused a request:" << mpv_error_string(event.error);
        break;
    default:
        break;
    }
}

void MpvPlayer::setError(const QString &message)
{
    if (message == m_errorString)
        return;
    m_errorString = message;
    Q_EMIT errorStringChanged();
    if (!message.isEmpty())
        Q_EMIT errorOccurred(message);
}

void MpvPlayer::updateState()
{
    const bool playing = m_active && m_started && !m_coreIdle && !m_pausedForCache;
    const bool buffering = m_active && !playing;
    if (playing != m_playing) {
        m_playing = playing;
        Q_EMIT playingChanged();
    }
    if (buffering != m_buffering) {
        m_buffering = buffering;
        Q_EMIT bufferingChanged();
    }
}

void MpvPlayer::onStallTimeout()
{
    if (!m_active || !m_started || m_stalled)
        return;
    m_stalled = true;
    endRecording();
    qCWarning(lcVideo) << "The stream" << maskUrlPasswords(m_source) << "delivered nothing for"
                       << m_stallTimeout << "ms";
    Q_EMIT stalledChanged();
    setRefusedStatus(0);
    scheduleReconnect();
}

void MpvPlayer::saveSnapshot(const QString &path)
{
    if (!m_handle || !m_playing) {
        Q_EMIT snapshotFailed(path, QStringLiteral("no picture"));
        return;
    }
    if (path.isEmpty()) {
        Q_EMIT snapshotFailed(path, QStringLiteral("no file could be made for it"));
        return;
    }
    // Request ids of their own, apart from the zero every other request uses.
    const uint64_t id = kSnapshotIds + ++m_nextSnapshot;
    m_snapshots.emplace(id, path);
    const QByteArray file = path.toUtf8();
    const char *args[] = {"screenshot-to-file", file.constData(), "video", nullptr};
    const int status = mpv_command_async(m_handle.get(), id, args);
    if (status < 0) {
        m_snapshots.erase(id);
        Q_EMIT snapshotFailed(path, QString::fromUtf8(mpv_error_string(status)));
    }
}

void MpvPlayer::record(const QString &path)
{
    if (!m_handle || !m_playing || path.isEmpty()) {
        Q_EMIT recordingFailed(path, m_handle ? QStringLiteral("no picture") : m_errorString);
        return;
    }
    endRecording();
    const QByteArray file = path.toUtf8();
    const char *data = file.constData();
    const int status
        = mpv_set_property_async(m_handle.get(), 0, "stream-record", MPV_FORMAT_STRING, &data);
    if (status < 0) {
        Q_EMIT recordingFailed(path, QString::fromUtf8(mpv_error_string(status)));
        return;
    }
    qCInfo(lcVideo).noquote() << "Recording to" << path;
    m_recordFile = path;
    Q_EMIT recordFileChanged();
}

void MpvPlayer::endRecording()
{
    const QString path = closeRecordFile();
    if (path.isEmpty())
        return;
    qCInfo(lcVideo).noquote() << "Recorded" << path;
    Q_EMIT recordingEnded(path);
}

QString MpvPlayer::closeRecordFile()
{
    const QString path = m_recordFile;
    if (path.isEmpty())
        return path;
    if (m_handle) {
        // libmpv writes the file's end as it closes it.
        const char *none = "";
        mpv_set_property_async(m_handle.get(), 0, "stream-record", MPV_FORMAT_STRING, &none);
    }
    m_recordFile.clear();
    Q_EMIT recordFileChanged();
    return path;
}

void MpvPlayer::setAutoReconnect(bool enabled)
{
    if (enabled == m_autoReconnect)
        return;
    m_autoReconnect = enabled;
    if (!enabled) {
        m_retry.stop();
        setReconnecting(false);
    }
    Q_EMIT autoReconnectChanged();
}

void MpvPlayer::scheduleReconnect()
{
    if (!m_autoReconnect || m_source.isEmpty() || m_retry.isActive())
        return;
    if (m_refusedStatus) {
        // Refused again if asked again soon; the server's side may still change, in its own time.
        const int delay = slowestReconnectDelayMs();
        qCInfo(lcVideo) << "Asking for" << maskUrlPasswords(m_source) << "again in" << delay
                        << "ms";
        setReconnecting(false);
        m_retry.start(delay);
        return;
    }
    const int delay = reconnectDelayMs(m_retries);
    ++m_retries;
    qCInfo(lcVideo) << "Opening" << maskUrlPasswords(m_source) << "again in" << delay << "ms";
    setReconnecting(true);
    m_retry.start(delay);
}

void MpvPlayer::reconnect()
{
    m_active = true;
    m_started = false;
    if (m_videoOutputReady)
        startStream();
    updateState();
}

void MpvPlayer::setReconnecting(bool reconnecting)
{
    if (reconnecting == m_reconnecting)
        return;
    m_reconnecting = reconnecting;
    Q_EMIT reconnectingChanged();
}

void MpvPlayer::setRefusedStatus(int status)
{
    if (status == m_refusedStatus)
        return;
    m_refusedStatus = status;
    Q_EMIT refusedStatusChanged();
}

QCoro::Task<> MpvPlayer::explainFailure(quint64 attempt)
{
    QPointer<MpvPlayer> self(this);
    const QUrl address(m_source);
    std::optional<int> status;
    if (address.scheme() == QLatin1String("rtsp"))
        status = co_await rtspDescribeStatus(address);
    if (!self || attempt != m_attempt)
        co_return;
    // A 4xx answer: the address, the login or the camera's rights are at fault, not the network.
    const bool refused = status && *status >= 400 && *status < 500;
    setRefusedStatus(refused ? *status : 0);
    if (refused)
        qCWarning(lcVideo) << "The stream" << maskUrlPasswords(m_source)
                           << "was refused: RTSP status" << *status;
    else
        qCWarning(lcVideo) << "The stream" << maskUrlPasswords(m_source)
                           << "failed:" << m_errorString;
    scheduleReconnect();
}
