/*
 * Turns one request to record into as many clips as the stream needs. `start` raises the recording
 * flag, and a clip begins at once if the player is playing or else at a later `playingChanged`.
 * `beginClip` reserves a file, restarts the clock and passes the path to the player, whose signals
 * report how the clip finished. An ended clip leaves the flag up, so the next picture opens
 * another file; `stop` and `fail` lower it.
 */
#include "video/clip_recorder.h"
#include "app_logging.h"
#include "video/mpv_player.h"

#include "utils/snapshot_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

ClipRecorder::ClipRecorder(QObject *parent)
    : QObject(parent)
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation))
{
    m_tick.setInterval(1000);
    // Read from the clock rather than counted in ticks, so a late tick loses no time: 3999 ms
    // gives 3.
    connect(&m_tick, &QTimer::timeout, this, [this] { setElapsed(int(m_clock.elapsed() / 1000)); });
}

ClipRecorder::~ClipRecorder()
{
    // Leaving the view closes the clip properly, whatever is destroyed first.
    if (m_player && m_recording) {
        // Disconnected first, so that ending the clip cannot call back into an object being
        // destroyed.
        m_player->disconnect(this);
        m_player->endRecording();
    }
}

void ClipRecorder::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player) {
        m_player->disconnect(this);
        if (m_recording)
            m_player->endRecording();
    }
    m_player = player;
    if (player) {
        connect(player, &MpvPlayer::playingChanged, this, &ClipRecorder::onPlayingChanged);
        connect(player, &MpvPlayer::recordingEnded, this, &ClipRecorder::onRecordingEnded);
        connect(player, &MpvPlayer::recordingFailed, this, &ClipRecorder::onRecordingFailed);
    }
    Q_EMIT playerChanged();
}

void ClipRecorder::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void ClipRecorder::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    Q_EMIT folderChanged();
}

QString ClipRecorder::elapsedText() const
{
    // 3723 s gives 1 hour, 3723 / 60 = 62 and 62 % 60 = 2 minutes, and 3 seconds: "1:02:03". Under
    // an hour the minutes are not padded.
    const int hours = m_elapsed / 3600;
    const int minutes = m_elapsed / 60 % 60;
    const int seconds = m_elapsed % 60;
    return hours ? QStringLiteral("%1:%2:%3")
                       .arg(hours)
                       .arg(minutes, 2, 10, QLatin1Char('0'))
                       .arg(seconds, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

void ClipRecorder::start()
{
    if (m_recording || !m_player)
        return;
    // Raised before `beginClip`, whose failure path lowers it again.
    setRecording(true);
    // Without a picture yet, the clip begins when one comes.
    if (m_player->isPlaying())
        beginClip();
}

void ClipRecorder::stop()
{
    if (!m_recording)
        return;
    // Lowered before the clip ends, so a `playingChanged` arriving meanwhile cannot begin another.
    // The timer is reset later, by `onRecordingEnded`.
    setRecording(false);
    if (m_player)
        m_player->endRecording();
}

void ClipRecorder::toggle()
{
    if (m_recording)
        stop();
    else
        start();
}

void ClipRecorder::beginClip()
{
    // `mkpath` also succeeds when the folder already exists.
    if (!QDir().mkpath(m_folder)) {
        fail(QStringLiteral("the folder %1 cannot be made").arg(m_folder));
        return;
    }
    QString error;
    const QString path
        = reserveSnapshotFile(m_folder, m_title, QDateTime::currentDateTime(), &error, u".ts");
    if (path.isEmpty()) {
        fail(error);
        return;
    }
    m_clock.start();
    setElapsed(0);
    m_tick.start();
    m_player->record(path);
}

void ClipRecorder::onPlayingChanged()
{
    // An empty `recordFile` means the player has no clip open; without this test, a repeated
    // signal would start a second one over the first.
    if (m_recording && m_player->isPlaying() && m_player->recordFile().isEmpty())
        beginClip();
}

void ClipRecorder::onRecordingEnded(const QString &path)
{
    m_tick.stop();
    setElapsed(0);
    Q_EMIT clipSaved(path);
}

void ClipRecorder::onRecordingFailed(const QString &path, const QString &message)
{
    // The file reserved for a clip that libmpv could not even open.
    if (!path.isEmpty() && QFileInfo(path).size() == 0)
        QFile::remove(path);
    fail(message);
}

// `failed` goes out last, so its listeners already see recording off and the elapsed time at zero.
void ClipRecorder::fail(const QString &message)
{
    m_tick.stop();
    setElapsed(0);
    qCWarning(lcVideo).noquote() << "Recording stopped:" << message;
    setRecording(false);
    Q_EMIT failed(message);
}

void ClipRecorder::setRecording(bool recording)
{
    if (recording == m_recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

void ClipRecorder::setElapsed(int seconds)
{
    if (seconds == m_elapsed)
        return;
    m_elapsed = seconds;
    Q_EMIT elapsedChanged();
}
