#pragma once

#include "data/store/key_value_store.h"
#include "model/camera/camera_state.h"
#include "model/video_quality.h"
#include "model/user_state.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>

class AxisRelayCamera;

/// The observable holder of one camera's CameraState. Every change builds a new state from the
/// one current at that moment and emits stateChanged; a state object, once handed out, never
/// changes, so watchers may keep it.
class CameraViewModel : public QObject
{
    Q_OBJECT

public:
    /// The view model starts from this very state object.
    explicit CameraViewModel(std::shared_ptr<const CameraState> initial,
        KeyValueStore &store = KeyValueStore::instance(), QObject *parent = nullptr);

    const std::shared_ptr<const CameraState> &state() const { return m_state; }

    /// Asks the camera's server at its lan, then compares its MAC address. Never fails: the
    /// outcome goes into localConnection; ip becomes the lan as soon as the server answers.
    QCoro::Task<> checkLocalConnection(UserState user);
    /// The same at the wan; ip becomes the wan only once the MAC address has matched.
    QCoro::Task<> checkRemoteConnection(UserState user);

    /// Reads one relay (numbered from 0, before the server's offset) into relays.
    QCoro::Task<> checkRelay(int relay);
    /// Switches one relay; a push-button relay ("Poussoir", "CornActiv") goes off again a second
    /// later on its own.
    QCoro::Task<> toggleRelay(int relay);

    QCoro::Task<> initIsMuted();
    QCoro::Task<> initIsFullScreen();
    QCoro::Task<VideoQuality> loadVideoQuality();
    /// The setters store first and change the state only once storing has succeeded.
    QCoro::Task<> toggleIsMuted();
    QCoro::Task<> toggleFullScreen();
    QCoro::Task<> setVideoQuality(VideoQuality quality);

    /// Restarts the camera's Axis server or Pardex controller; any other camera: nothing.
    QCoro::Task<> restartServer(UserState user);

Q_SIGNALS:
    void stateChanged();

private:
    /// Switch one server port (offset already applied) and record what was asked, whether or
    /// not the server took it.
    QCoro::Task<> relayOn(int index);
    QCoro::Task<> relayOff(int index);
    void update(const CameraState::Changes &changes);
    AxisRelayCamera &requireRelays() const;

    std::shared_ptr<const CameraState> m_state;
    KeyValueStore &m_store;
};
