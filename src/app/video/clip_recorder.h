#pragma once

#include "video/mpv_player.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

/// Records a player's live stream into clips, at the user's request: a new file in `folder` each
/// time the picture comes back after a reconnection or a change of stream, named like snapshots.
class ClipRecorder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(bool recording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(int elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedChanged)

public:
    explicit ClipRecorder(QObject *parent = nullptr);
    ~ClipRecorder() override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    /// The camera's title, which names the clips.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    /// Where clips go: the user's Videos folder unless set, made when missing.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    /// Whether the user asked to record, until they stop or a clip cannot be written.
    bool isRecording() const { return m_recording; }
    /// Seconds recorded into the current clip.
    int elapsed() const { return m_elapsed; }
    /// `elapsed` as the bar shows it: "0:07", "12:34", "1:02:03".
    QString elapsedText() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void playerChanged();
    void titleChanged();
    void folderChanged();
    void recordingChanged();
    void elapsedChanged();
    /// A clip is complete at `path`.
    void clipSaved(const QString &path);
    /// Recording stopped because a clip could not be made or written; what was written stays.
    void failed(const QString &message);

private:
    void beginClip();
    void onPlayingChanged();
    void onRecordingEnded(const QString &path);
    void onRecordingFailed(const QString &path, const QString &message);
    void fail(const QString &message);
    void setRecording(bool recording);
    void setElapsed(int seconds);

    QPointer<MpvPlayer> m_player;
    QString m_title;
    QString m_folder;
    bool m_recording = false;
    int m_elapsed = 0;
    QElapsedTimer m_clock;
    QTimer m_tick;
};
