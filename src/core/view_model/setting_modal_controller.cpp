#include "view_model/setting_modal_controller.h"

#include "model/camera_features/relay_camera.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/modal_view_model.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

SettingModalController::SettingModalController(QObject *parent)
    : QObject(parent)
{
}

void SettingModalController::setAppState(StateContainer *state)
{
    if (m_appState == state || m_viewModel)
        return;
    m_appState = state;
    follow();
    Q_EMIT cameraChanged();
}

void SettingModalController::setCamera(const CameraStateHandle &camera)
{
    if (m_viewModel || !camera.isValid())
        return;
    m_camera = camera;
    follow();
    Q_EMIT cameraChanged();
}

void SettingModalController::setRouter(Router *router)
{
    if (m_router == router)
        return;
    m_router = router;
    Q_EMIT routerChanged();
}

void SettingModalController::follow()
{
    if (m_viewModel || !m_appState || !m_camera.isValid())
        return;
    // The view model the camera view works on: the provider's for the very same state object.
    m_viewModel = m_appState->cameraViewModel(m_camera.state());
    connect(
        m_viewModel, &CameraViewModel::stateChanged, this, &SettingModalController::stateChanged);
    connect(modal(), &ModalViewModel::stateChanged, this, &SettingModalController::modalChanged);
    Q_EMIT stateChanged();
    Q_EMIT modalChanged();
}

ModalViewModel *SettingModalController::modal() const
{
    return m_appState ? m_appState->modalViewModel() : nullptr;
}

bool SettingModalController::isSettingsOpen() const
{
    return m_viewModel && modal()->isSettingsOpen();
}

bool SettingModalController::isMuted() const
{
    return m_viewModel && m_viewModel->state()->isMuted;
}

bool SettingModalController::isFullScreen() const
{
    return m_viewModel && m_viewModel->state()->isFullScreen;
}

int SettingModalController::videoQuality() const
{
    return videoQualityPosition(
        m_viewModel ? m_viewModel->state()->videoQuality : defaultVideoQuality);
}

QStringList SettingModalController::videoQualityLabels()
{
    return {QStringLiteral("Faible"), QStringLiteral("Moyenne"), QStringLiteral("Elevée"),
        QStringLiteral("Excellente")};
}

bool SettingModalController::hasRelays() const
{
    return m_camera.isValid() && m_camera.state()->camera->is<RelayCamera>();
}

bool SettingModalController::isRelayOn(int relay) const
{
    if (!m_viewModel)
        return false;
    const CameraState &state = *m_viewModel->state();
    const int index = state.camera->relayOffset(relay);
    return index >= 0 && index < int(state.relays.size()) && state.relays[index] == true;
}

VideoQuality SettingModalController::videoQualityOfSliderValue(double value)
{
    if (value == 0)
        return VideoQuality::low;
    if (value == 1)
        return VideoQuality::medium;
    if (value == 2)
        return VideoQuality::high;
    return VideoQuality::extreme;
}

void SettingModalController::toggleModalSettings()
{
    if (ModalViewModel *viewModel = modal())
        viewModel->toggleModalSettings();
}

void SettingModalController::toggleIsMuted()
{
    if (m_viewModel)
        fireAndForget(m_viewModel->toggleIsMuted());
}

void SettingModalController::toggleFullScreen()
{
    if (m_viewModel)
        fireAndForget(m_viewModel->toggleFullScreen());
}

void SettingModalController::setVideoQuality(double sliderValue)
{
    if (m_viewModel)
        fireAndForget(m_viewModel->setVideoQuality(videoQualityOfSliderValue(sliderValue)));
}

void SettingModalController::toggleRelay(int relay)
{
    if (m_viewModel)
        fireAndForget(m_viewModel->toggleRelay(relay));
}

void SettingModalController::restart()
{
    toggleModalSettings();
    Q_EMIT restartConfirmationRequested();
}

void SettingModalController::confirmRestart()
{
    if (m_viewModel && m_appState)
        fireAndForget(m_viewModel->restartServer(m_appState->userViewModel()->state()));
    if (m_router)
        m_router->go(RoutePath::camerasList);
}
