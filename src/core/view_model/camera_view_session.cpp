/*
 * Runs a camera view from the moment its state and camera are known until it is left.
 * followState() builds the view model and the control objects once both setters have been called,
 * in either order. start() launches a coroutine that gets the credentials, prepares the camera and
 * opens the stream, and checks after its waits that the session still exists and was not left. The
 * toggles and setQuality() only alter the view model; its stateChanged signal is what adjusts the
 * player. m_activation tells leave() whether there is a preparation to wait for and undo.
 */
#include "view_model/camera_view_session.h"

#include "logging.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"
#include "utils/secret_mask.h"
#include "utils/snapshot_file.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/camera_view_sequence.h"
#include "view_model/controls/light_controller.h"
#include "view_model/controls/motion_controls.h"
#include "view_model/controls/presets_controller.h"
#include "view_model/player_properties.h"
#include "view_model/router.h"
#include "view_model/setting_modal_controller.h"
#include "view_model/state_container.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVariant>

namespace {
template<typename Capability> bool cameraIs(const CameraStateHandle &handle)
{
    // An invalid handle has no camera to ask, so the capability properties read false until
    // setCamera() has been given a valid one.
    return handle.isValid() && handle.state()->camera->is<Capability>();
}
} // namespace

CameraViewSession::CameraViewSession(QObject *parent)
    : QObject(parent)
{
    // A quitting application may never remove the view's page: its camera must stop all the same.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CameraViewSession::leave);
}

CameraViewSession::~CameraViewSession()
{
    // The control objects are children of this one and are deleted only in ~QObject, so leave()
    // can still use them here.
    leave();
}

void CameraViewSession::setAppState(StateContainer *state)
{
    // While the view model exists, neither the state nor the camera can be swapped.
    if (m_appState == state || m_viewModel)
        return;
    m_appState = state;
    followState();
    Q_EMIT cameraChanged();
}

void CameraViewSession::setCamera(const CameraStateHandle &camera)
{
    if (m_viewModel || !camera.isValid())
        return;
    m_camera = camera;
    followState();
    Q_EMIT cameraChanged();
}

void CameraViewSession::setPlayer(QObject *player)
{
    if (m_player == player)
        return;
    m_player = player;
    Q_EMIT playerChanged();
}

Router *CameraViewSession::router() const
{
    return m_router;
}

void CameraViewSession::setRouter(Router *router)
{
    if (m_router == router)
        return;
    m_router = router;
    // When the settings controller does not exist yet, followState() hands it m_router on making
    // it.
    if (m_settings)
        m_settings->setRouter(router);
    Q_EMIT routerChanged();
}

void CameraViewSession::followState()
{
    if (m_viewModel || !m_appState || !m_camera.isValid())
        return;
    // The view model the provider keeps for the very state the card handed over.
    m_viewModel = m_appState->cameraViewModel(m_camera.state());
    m_controls = new MotionControls(m_camera.state()->camera, ControlClock::system(), this);
    if (hasLight()) {
        m_light = new LightController(m_camera.state()->camera, ControlClock::system(), this);
        // Its time-of-day rule may come due while the start sequence still opens the connection.
        m_light->waitForCamera();
    }
    if (hasPresets())
        m_presets = new PresetsController(m_camera.state()->camera, ControlClock::system(), this);
    m_settings = new SettingModalController(m_appState, m_viewModel, this);
    m_settings->setObjectName(QStringLiteral("settingsController"));
    m_settings->setRouter(m_router);
    // The watch below finds out what changed by comparing with these, so a full-screen change, for
    // example, leaves the player alone.
    m_lastMuted = m_viewModel->state()->isMuted;
    m_lastQuality = m_viewModel->state()->videoQuality;
    m_watch = connect(m_viewModel, &CameraViewModel::stateChanged, this, [this] {
        const CameraState &state = *m_viewModel->state();
        if (state.isMuted != m_lastMuted) {
            m_lastMuted = state.isMuted;
            applyVolume();
        }
        if (state.videoQuality != m_lastQuality) {
            m_lastQuality = state.videoQuality;
            if (!m_left) {
                // A local copy, as valueOrNull() points into it. The address is built from the
                // credentials, so without them the current stream stays as it is.
                const UserState user
                    = m_appState ? m_appState->userViewModel()->state() : UserState{};
                if (const Credentials *credentials = user.credentials.valueOrNull()) {
                    openStream(*credentials, state.videoQuality);
                } else {
                    qCWarning(lcUnhandled) << "Credentials not found";
                }
            }
        }
        Q_EMIT stateChanged();
    });
}

QString CameraViewSession::title() const
{
    return m_camera.title();
}

bool CameraViewSession::isMuted() const
{
    return m_viewModel && m_viewModel->state()->isMuted;
}

bool CameraViewSession::isFullScreen() const
{
    return m_viewModel && m_viewModel->state()->isFullScreen;
}

int CameraViewSession::quality() const
{
    return videoQualityPosition(
        m_viewModel ? m_viewModel->state()->videoQuality : defaultVideoQuality);
}

QString CameraViewSession::maskedStreamAddress() const
{
    return maskUrlPasswords(m_streamAddress);
}

bool CameraViewSession::hasZoom() const
{
    return cameraIs<ZoomableCamera>(m_camera);
}

bool CameraViewSession::hasJoystick() const
{
    return cameraIs<JoystickCamera>(m_camera);
}

bool CameraViewSession::hasRail() const
{
    return cameraIs<RailCamera>(m_camera);
}

bool CameraViewSession::hasLight() const
{
    return cameraIs<LightCamera>(m_camera);
}

bool CameraViewSession::hasAuto() const
{
    return cameraIs<AutoCamera>(m_camera);
}

bool CameraViewSession::hasPresets() const
{
    return cameraIs<PresetsCamera>(m_camera);
}

void CameraViewSession::start()
{
    // Nothing is marked while the view model or the player is lacking, so start() can be called
    // again once they are set.
    if (m_started || !m_viewModel || !m_player)
        return;
    m_started = true;
    // "profile" first, as it changes "audio-buffer".
    setPlayerProperties(
        m_player, {{"profile", "low-latency"}, {"hwdec", "no"}, {"audio-buffer", "0.2"}});
    fireAndForget(startSequence());
}

QCoro::Task<> CameraViewSession::startSequence()
{
    QPointer<CameraViewSession> self(this);
    QPointer<CameraViewModel> viewModel = m_viewModel;
    QPointer<UserViewModel> user = m_appState->userViewModel();
    // QCoro tasks begin when called, so the credentials are already being read while the calls
    // below are made.
    QCoro::Task<std::optional<Credentials>> credentials = user->fetchCredentials();
    fireAndForget(viewModel->initIsMuted());
    fireAndForget(viewModel->initIsFullScreen());
    applyVolume();

    const std::optional<Credentials> stored = co_await std::move(credentials);
    // self is tested first, as m_left and m_appState belong to an object that may be gone after
    // the wait.
    if (!self || m_left || !stored || !viewModel || !user || !m_appState)
        co_return;
    QPointer<AxisServerModels> serverModels = m_appState->axisServerModels();
    // Held for the whole sequence: axis below is a raw pointer to this camera and is used again
    // after a wait.
    const std::shared_ptr<Camera> camera = viewModel->state()->camera;
    auto *axis = camera->as<CameraAxis>();
    // The wall may have read the server's model already: init then reads it no more.
    if (axis)
        serverModels->share(*axis);
    {
        // Stored before the wait, so that a leave during the preparation finds it and waits for
        // its end. The guard calls finish() on an exception too; otherwise that leave would never
        // get to switch the camera off.
        const auto activation = std::make_shared<CameraActivation>();
        m_activation = activation;
        const auto finish = qScopeGuard([activation] { activation->finish(); });
        co_await activateCamera(viewModel, *stored, user->state());
    }
    // Shared again, as the camera may hold a model it lacked before init. Only locals are used, so
    // this is done even when the view was left meanwhile.
    if (axis && serverModels)
        serverModels->share(*axis);
    if (!self || m_left || !viewModel)
        co_return;
    if (m_light)
        m_light->cameraReady();
    const VideoQuality quality = co_await viewModel->loadVideoQuality();
    if (!self || m_left || !viewModel)
        co_return;
    openStream(*stored, quality);
}

void CameraViewSession::openStream(const Credentials &credentials, VideoQuality quality)
{
    const CameraState &state = *m_viewModel->state();
    m_streamAddress = state.camera->rtspUrl(state, credentials, videoQualityPosition(quality));
    Q_EMIT streamChanged();
    // Called by name through the meta-object, so no player type is needed here.
    if (m_player)
        QMetaObject::invokeMethod(m_player, "open", Q_ARG(QString, m_streamAddress));
}

void CameraViewSession::applyVolume()
{
    if (m_player)
        m_player->setProperty("volume", QVariant(isMuted() ? 0 : 100));
}

void CameraViewSession::leave()
{
    // Reached from the screen, aboutToQuit and the destructor: the first call with a valid camera
    // does the work, later ones return here.
    if (m_left || !m_camera.isValid())
        return;
    // Set at once: a start sequence still waiting reads it on waking and ends before it opens the
    // stream.
    m_left = true;
    disconnect(m_watch);
    if (m_controls)
        m_controls->releaseAll();
    // A page on its way out must not switch the light after the leave sequence has.
    if (m_light)
        m_light->cancelTimeOfDay();
    // Left before the vault gave the credentials, the camera was never prepared nor switched on:
    // there is nothing to switch off, and no connection to do it with.
    if (m_activation)
        fireAndForget(deactivateAfter(m_activation, m_camera.state()->camera));
}

bool CameraViewSession::keyPressed(int key, int modifiers, bool autoRepeat)
{
    if (m_controls && m_controls->keyPressed(key, autoRepeat))
        return true;
    if (key < Qt::Key_1 || key > Qt::Key_7 || !m_presets)
        return false;
    // Indexes count from 0, so key 3 gives index 2. The modifiers must match exactly: Shift with
    // 3, like a held key's repeats, does nothing but is still reported as handled.
    const int index = key - Qt::Key_1;
    if (!autoRepeat && modifiers == Qt::NoModifier)
        m_presets->goToPreset(index);
    else if (!autoRepeat && modifiers == Qt::ControlModifier)
        Q_EMIT presetStoreAsked(index);
    return true;
}

bool CameraViewSession::keyReleased(int key, bool autoRepeat)
{
    return m_controls && m_controls->keyReleased(key, autoRepeat);
}

void CameraViewSession::toggleMute()
{
    if (m_viewModel)
        fireAndForget(m_viewModel->toggleIsMuted());
}

void CameraViewSession::toggleFullScreen()
{
    if (m_viewModel)
        fireAndForget(m_viewModel->toggleFullScreen());
}

void CameraViewSession::setQuality(int position)
{
    // The cast below checks nothing, so a position outside 0 to 3 is dropped here. A changed
    // quality reopens the stream through the watch in followState().
    if (!m_viewModel || position < 0 || position > 3)
        return;
    fireAndForget(m_viewModel->setVideoQuality(VideoQuality(position)));
}

QString CameraViewSession::reserveSnapshotFile() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(pictures);
    QString error;
    // The leading :: picks the free function; the bare name would find this method.
    const QString path
        = ::reserveSnapshotFile(pictures, title(), QDateTime::currentDateTime(), &error);
    if (path.isEmpty())
        qCWarning(lcCameras).noquote() << "No file for a snapshot in" << pictures << ":" << error;
    return path;
}

// QFileInfo gives size 0 for a missing file too; the remove then fails without effect.
void CameraViewSession::releaseSnapshotFile(const QString &path) const
{
    // Only the empty file reserved for a picture that never came.
    if (!path.isEmpty() && QFileInfo(path).size() == 0)
        QFile::remove(path);
}
