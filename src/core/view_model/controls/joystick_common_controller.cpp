/*
 * Turns the gestures of four arrow buttons into pan and tilt commands, run as coroutines that the
 * buttons do not wait for. Each button carries its direction into tap or startHold, and all four
 * share endHold. The controller can be destroyed while a command is being sent, so these
 * coroutines keep their own camera pointer and test a QPointer before they use members again.
 */
#include "view_model/controls/joystick_common_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "utils/task.h"
#include "view_model/controls/auto_mode.h"
#include "view_model/controls/camera_command.h"
#include "view_model/controls/stop_loop_rule.h"

namespace {

using JoystickOperation = QCoro::Task<> (JoystickCamera::*)();

JoystickOperation operationOf(Commands direction)
{
    switch (direction) {
    case Commands::panLeft:
        return &JoystickCamera::panLeft;
    case Commands::panRight:
        return &JoystickCamera::panRight;
    case Commands::tiltUp:
        return &JoystickCamera::tiltUp;
    case Commands::tiltDown:
        return &JoystickCamera::tiltDown;
    }
    Q_UNREACHABLE();
}

} // namespace

JoystickCommonController::JoystickCommonController(
    std::shared_ptr<Camera> camera, AutoMode *autoMode, ControlClock &clock, QObject *parent)
    : MotionController(std::move(camera), clock, parent)
    , m_autoMode(autoMode)
{
    Q_ASSERT(m_camera->is<JoystickCamera>());
    const auto actions = [this](Commands direction) {
        return PressGesture::Actions{
            [this, direction] { fireAndForget(tap(direction)); },
            [this, direction] { fireAndForget(startHold(direction)); },
            [this] { endHold(); },
        };
    };
    m_pad = new JoystickDesktopPad(actions(Commands::tiltUp), actions(Commands::tiltDown),
        actions(Commands::panLeft), actions(Commands::panRight), clock, this);
}

JoystickCommonController::~JoystickCommonController() = default;

void JoystickCommonController::releaseAll()
{
    m_pad->releaseAll();
    endWaits();
}

QCoro::Task<> JoystickCommonController::startHold(Commands direction)
{
    const QPointer<JoystickCommonController> self(this);
    const std::shared_ptr<Camera> camera = m_camera;
    // Example: this start takes m_hold from 4 to 5; a release while the stop is being sent makes
    // it 6, so over() is true and the direction is never sent.
    const quint64 hold = ++m_hold;
    // Released (or removed) while a step was being sent: the hold goes no further.
    const auto over = [&] { return !self || self->m_hold != hold; };
    cancelHoldTimer();
    co_await stop();
    if (over())
        co_return;
    deactivateAutoMode();
    co_await cameraCommand(camera, operationOf(direction));
    // A direction that the stop-loop command covers is sent just once; repeating is only for the
    // others.
    if (over() || isStopLoopCommandFeature(*camera, direction))
        co_return;
    startRepeating([camera, direction] { return cameraCommand(camera, operationOf(direction)); });
}

void JoystickCommonController::endHold()
{
    // Counted before the stop, so that a startHold still waiting on a send finds the hold over
    // when it resumes and does not begin repeating.
    ++m_hold;
    fireAndForget(stop());
}

QCoro::Task<> JoystickCommonController::stop()
{
    cancelHoldTimer();
    const std::shared_ptr<Camera> camera = m_camera;
    if (isStopLoopCommandFeature(*camera, std::nullopt))
        co_await cameraCommand(camera, &StopLoopCommand::stopCommandLoop);
}

QCoro::Task<> JoystickCommonController::tap(Commands direction)
{
    const QPointer<JoystickCommonController> self(this);
    const std::shared_ptr<Camera> camera = m_camera;
    deactivateAutoMode();
    co_await cameraCommand(camera, operationOf(direction));
    if (!isStopLoopCommandFeature(*camera, std::nullopt))
        co_return;
    if (self)
        co_await self->waitBeforeStop();
    // Tested again because the controller may go during the wait. The stop is then sent through
    // the local camera pointer, so a tapped camera does not keep moving.
    if (self)
        co_await self->stop();
    else
        co_await cameraCommand(camera, &StopLoopCommand::stopCommandLoop);
}

void JoystickCommonController::deactivateAutoMode()
{
    if (m_autoMode)
        m_autoMode->deactivate();
}
