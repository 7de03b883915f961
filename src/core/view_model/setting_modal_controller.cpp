/*
 * Presents one camera view model and the shared modal view model as a single object for the
 * settings sheet. Getters read their current state and cache nothing, and their change signals are
 * passed on so that bindings read again. The state container, router and camera view model are
 * held weakly: without the camera view model, getters return false or the default quality, and the
 * actions that need it do nothing.
 */
#include "view_model/setting_modal_controller.h"

#include "model/camera_features/relay_camera.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/modal_view_model.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QCoreApplication>

SettingModalController::SettingModalController(
    StateContainer *appState, CameraViewModel *viewModel, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_viewModel(viewModel)
{
    // With either one missing, neither change signal is relayed.
    if (!m_appState || !m_viewModel)
        return;
    connect(
        m_viewModel, &CameraViewModel::stateChanged, this, &SettingModalController::stateChanged);
    // The container creates the modal view model here if nothing has used it yet, and keeps it
    // after this controller is gone.
    connect(modal(), &ModalViewModel::stateChanged, this, &SettingModalController::modalChanged);
}

void SettingModalController::setRouter(Router *router)
{
    m_router = router;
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
    //: Video quality, lowest of four
    return {QCoreApplication::translate("VideoQuality", "Faible"),
        //: Video quality, second of four
        QCoreApplication::translate("VideoQuality", "Moyenne"),
        //: Video quality, third of four
        QCoreApplication::translate("VideoQuality", "Elevée"),
        //: Video quality, highest of four
        QCoreApplication::translate("VideoQuality", "Excellente")};
}

bool SettingModalController::hasRelays() const
{
    // The property is declared CONSTANT, so bindings do not read it again: the camera's type has
    // to stay the same for this controller's life.
    return m_viewModel && m_viewModel->state()->camera->is<RelayCamera>();
}

bool SettingModalController::isRelayOn(int relay) const
{
    if (!m_viewModel)
        return false;
    const CameraState &state = *m_viewModel->state();
    // The camera translates the action number into an index of the relay list. An index that is
    // negative or past the end, such as 2 with two entries, reads as off.
    const int index = state.camera->relayOffset(relay);
    return index >= 0 && index < int(state.relays.size()) && state.relays[index] == true;
}

VideoQuality SettingModalController::videoQualityOfSliderValue(double value)
{
    // The comparisons are exact, so the slider has to deliver whole stops: 1 gives medium, while
    // 0.5 already falls through to extreme.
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
    // Nothing is changed here: the control follows when the view model reports its new state.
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
    // This is a toggle, so it closes the sheet only because the sheet is open when its button is
    // pressed. It comes before the signal, whose listeners rely on a closed sheet.
    toggleModalSettings();
    Q_EMIT restartConfirmationRequested();
}

void SettingModalController::confirmRestart()
{
    // Started before the navigation, which replaces the camera view and does not wait for the
    // outcome.
    if (m_viewModel && m_appState)
        fireAndForget(m_viewModel->restartServer(m_appState->userViewModel()->state()));
    // Leaves the view even when no restart could be started.
    if (m_router)
        m_router->go(RoutePath::camerasList);
}
