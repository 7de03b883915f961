/*
 * Brings a camera into use when its view opens and puts it to rest when the view closes.
 * activateCamera() initialises the camera and reads its first two relays where it has them;
 * deactivateCamera() runs the stop commands the camera supports. CameraActivation links the two:
 * deactivateAfter() waits for its finished signal, so that the stops do not overtake an activation
 * still under way.
 */
#include "view_model/camera_view_sequence.h"

#include "logging.h"

#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/pardex1.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"

#include <QCoro/QCoroSignal>

#include <exception>

QCoro::Task<> activateCamera(QPointer<CameraViewModel> viewModel, Credentials credentials,
    UserState user, RelayChecks relayChecks)
{
    if (!viewModel)
        co_return;
    const std::shared_ptr<const CameraState> state = viewModel->state();
    const std::shared_ptr<Camera> camera = state->camera;
    if (camera->is<OnOffCamera>()) {
        if (auto *axis = camera->as<CameraAxis>())
            co_await axis->init(credentials, *state, user);
        // The view model may have been destroyed while init() was waiting, so the pointer is
        // tested again before the relay checks.
        if (!viewModel || !camera->is<RelayCamera>())
            co_return;
        // A QCoro task starts running when it is called, so both reads are under way before either
        // is awaited.
        QCoro::Task<> first = viewModel->checkRelay(0);
        QCoro::Task<> second = viewModel->checkRelay(1);
        if (relayChecks == RelayChecks::started) {
            fireAndForget(std::move(first));
            fireAndForget(std::move(second));
            co_return;
        }
        // Each read has its own try block, so that a failure of relay 0 is logged and relay 1 is
        // still awaited.
        for (QCoro::Task<> *check : {&first, &second}) {
            try {
                co_await std::move(*check);
            } catch (...) {
                qCWarning(lcUnhandled).noquote() << describeException(std::current_exception());
            }
        }
    } else if (auto *pardex = camera->as<Pardex1>()) {
        pardex->init(*state);
    }
}

namespace {

// One step of the leave: its failure is kept (the first one only) and the steps after it still run.
template<typename Step> QCoro::Task<> leaveStep(Step step, std::exception_ptr *failure)
{
    try {
        co_await step();
    } catch (...) {
        if (*failure)
            qCInfo(lcUnhandled).noquote()
                << "Leaving the camera:" << describeException(std::current_exception());
        else
            *failure = std::current_exception();
    }
}

} // namespace

QCoro::Task<> deactivateCamera(std::shared_ptr<Camera> camera)
{
    // A step that fails (an off refused for the server's firmware) must not keep the stops after
    // it from a camera that may be moving.
    std::exception_ptr failure;
    if (auto *onOff = camera->as<OnOffCamera>())
        co_await leaveStep([onOff] { return onOff->off(); }, &failure);
    if (auto *stopLoop = camera->as<StopLoopCommand>())
        co_await leaveStep([stopLoop] { return stopLoop->stopCommandLoop(); }, &failure);
    if (auto *rail = camera->as<RailCamera>())
        co_await leaveStep([rail] { return rail->stop(); }, &failure);
    // Having a light is not enough: it is switched off only for an Axis camera on a P7304 or for a
    // CameraPardex, and left as it is on others.
    if (auto *light = camera->as<LightCamera>()) {
        const auto *axis = camera->as<CameraAxis>();
        if ((axis && axis->isOnP7304()) || camera->is<CameraPardex>())
            co_await leaveStep([light] { return light->lightOff(); }, &failure);
    }
    // Rethrown only after the last step, so that the caller learns of the first failure without
    // any stop being skipped.
    if (failure)
        std::rethrow_exception(failure);
}

void CameraActivation::finish()
{
    if (m_done)
        return;
    // Set before the signal, so that a slot calling isDone() reads true and a second finish()
    // emits nothing.
    m_done = true;
    Q_EMIT finished();
}

QCoro::Task<> deactivateAfter(
    std::shared_ptr<CameraActivation> activation, std::shared_ptr<Camera> camera)
{
    // An activation already done will not signal again, and waiting for it would never end; a null
    // one means there is nothing to wait for.
    if (activation && !activation->isDone())
        co_await qCoro(activation.get(), &CameraActivation::finished);
    co_await deactivateCamera(std::move(camera));
}
