/*
 * Drives the zoom from two buttons that differ only in the operation they send. The stop-loop rule
 * splits both gestures: where one command keeps running, a hold is not repeated and a tap waits
 * and then stops; elsewhere a hold repeats by timer and a tap is a single command.
 */
#include "view_model/controls/zoom_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "utils/task.h"
#include "view_model/controls/camera_command.h"
#include "view_model/controls/stop_loop_rule.h"

#include <QPointer>

ZoomController::ZoomController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : MotionController(std::move(camera), clock, parent)
{
    Q_ASSERT(m_camera->is<ZoomableCamera>());
    m_plus = new PressGesture({[this] { fireAndForget(tap(&ZoomableCamera::zoomPlus)); },
                                  [this] { startZoomIn(); }, [this] { stopZoom(); }},
        clock, this);
    m_minus = new PressGesture({[this] { fireAndForget(tap(&ZoomableCamera::zoomMinus)); },
                                   [this] { startZoomOut(); }, [this] { stopZoom(); }},
        clock, this);
}

ZoomController::~ZoomController() = default;

void ZoomController::releaseAll()
{
    // Cancelling ends a hold; endWaits() then lets a tap that is already waiting go on to its
    // stop.
    m_plus->cancel();
    m_minus->cancel();
    endWaits();
}

void ZoomController::startZoomIn()
{
    startZoom(&ZoomableCamera::zoomPlus);
}

void ZoomController::startZoomOut()
{
    startZoom(&ZoomableCamera::zoomMinus);
}

void ZoomController::startZoom(Operation operation)
{
    // The repeating lambda captures this copy, so its ticks need nothing from the controller.
    const std::shared_ptr<Camera> camera = m_camera;
    fireAndForget(cameraCommand(camera, operation));
    // One holdTimer: a second hold replaces the first one's repetition instead of orphaning it.
    if (!isStopLoopCommandFeature(*camera, std::nullopt))
        startRepeating([camera, operation] { return cameraCommand(camera, operation); });
}

void ZoomController::stopZoom()
{
    // Where the hold repeats, cancelling the timer is the whole stop. On a stop-loop camera
    // startZoom() never started it, and the command below does the work.
    cancelHoldTimer();
    if (isStopLoopCommandFeature(*m_camera, std::nullopt))
        fireAndForget(cameraCommand(m_camera, &StopLoopCommand::stopCommandLoop));
}

QCoro::Task<> ZoomController::tap(Operation operation)
{
    // The controller may be destroyed during either co_await, so self is tested again after each,
    // and the coroutine holds the camera itself.
    const QPointer<ZoomController> self(this);
    const std::shared_ptr<Camera> camera = m_camera;
    co_await cameraCommand(camera, operation);
    if (!isStopLoopCommandFeature(*camera, std::nullopt))
        co_return;
    if (self)
        co_await self->waitBeforeStop();
    // If the controller went away during the command or the wait, the stop still goes out,
    // straight through the camera.
    if (self)
        self->stopZoom();
    else
        co_await cameraCommand(camera, &StopLoopCommand::stopCommandLoop);
}
