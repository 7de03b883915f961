#pragma once

#include "view_model/camera_state_handle.h"
#include "view_model/state_container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

/// A wall tile's stream: the camera's low-quality stream in its player while the tile is active
/// and the camera answers, at its local address when that passed its check (MAC address
/// included), else its internet one; stopped otherwise. It only reads the camera's stream and,
/// once a run for each Axis server, the server's model, which names the camera in the address of
/// a "P7304": nothing else is sent to the camera.
///
/// The player is any object with `setMpvProperty(name, value)`, `open(address)` and `stop()`, as
/// the camera view's; it is set up for a muted tile as it is handed over.
class CameraTileStream : public QObject
{
    Q_OBJECT
    Q_PROPERTY(StateContainer *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    /// The card's current state: a new one may change the address in use.
    Q_PROPERTY(CameraStateHandle camera READ camera WRITE setCamera NOTIFY cameraChanged)
    Q_PROPERTY(QObject *player READ player WRITE setPlayer NOTIFY playerChanged)
    /// Whether the tile is on screen and may play.
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    /// The address played, its password masked; empty when stopped.
    Q_PROPERTY(QString maskedAddress READ maskedAddress NOTIFY addressChanged)

public:
    explicit CameraTileStream(QObject *parent = nullptr);

    StateContainer *appState() const { return m_appState; }
    void setAppState(StateContainer *state);
    CameraStateHandle camera() const { return m_camera; }
    void setCamera(const CameraStateHandle &camera);
    QObject *player() const { return m_player; }
    void setPlayer(QObject *player);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    QString maskedAddress() const;
    /// The address played, password included: for tools that play the same stream.
    QString address() const { return m_address; }

Q_SIGNALS:
    void appStateChanged();
    void cameraChanged();
    void playerChanged();
    void activeChanged();
    void addressChanged();

private:
    void update();
    QCoro::Task<> openWithCredentials(quint64 generation);
    void play(const QString &address);

    QPointer<StateContainer> m_appState;
    CameraStateHandle m_camera;
    QPointer<QObject> m_player;
    bool m_active = false;
    QString m_address;
    quint64 m_generation = 0;
};
