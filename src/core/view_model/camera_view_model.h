#pragma once

#include "data/store/key_value_store.h"
#include "model/camera/camera_state.h"
#include "model/video_quality.h"
#include "model/user_state.h"
#include "utils/http_client.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>

class AxisRelayCamera;
class CameraRepository;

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
    /// Ends the connection checks under way: they write nothing more.
    ~CameraViewModel() override;

    const std::shared_ptr<const CameraState> &state() const { return m_state; }

    /// Asks the camera's server at its lan, then compares its MAC address. Never fails: the
    /// outcome goes into localConnection (true as soon as the server answers); ip becomes the lan
    /// and localVerified true only once the MAC address has matched. A check that ends after a
    /// newer one of its kind has written its outcome writes nothing. When a check fails while ip
    /// holds its address and the other address's MAC address matched at its latest check, ip
    /// becomes the other address; an address that did not match never becomes ip.
    QCoro::Task<> checkLocalConnection(UserState user);
    /// The same at the wan; remoteConnection too is written only once the MAC address matched.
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
    /// Checks of one kind, numbered in the order they started.
    struct CheckOrder
    {
        quint64 started = 0;
        quint64 written = 0;
    };
    /// Whether check `order` may write: no newer check of its kind has written yet.
    static bool claim(CheckOrder &checks, quint64 order);
    void failCheck(CheckOrder &checks, quint64 order, bool local);
    void update(const CameraState::Changes &changes);
    AxisRelayCamera &requireRelays() const;
    /// The camera's server as the checks ask it, within m_checkRequests.
    CameraRepository checkRepository() const;

    std::shared_ptr<const CameraState> m_state;
    CheckOrder m_localChecks;
    CheckOrder m_remoteChecks;
    KeyValueStore &m_store;
    /// The checks' requests, aborted when the view model goes.
    HttpRequestScope m_checkRequests;
    /// False once the view model is going; each check holds it and writes nothing after.
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true);
};
