/*
 * Counts the taps on the rail's direction buttons and sends one camera command for each tap it
 * accepts. The handlers hand both counts to setSteps(), which keeps the members, the buttons and
 * the signal in step. At most one count is above 0, because a tap against the running direction
 * clears it instead of counting.
 */
#include "view_model/controls/rail_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/rail_camera.h"
#include "utils/task.h"
#include "view_model/controls/camera_command.h"

RailController::RailController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_backward(new RailButton([this] { handleBackward(); }, clock, this))
    , m_stop(new PressGesture({[this] { handleStop(); }, {}, {}}, clock, this))
    , m_forward(new RailButton([this] { handleForward(); }, clock, this))
{
    Q_ASSERT(m_camera->is<RailCamera>());
}

void RailController::releaseAll()
{
    for (PressGesture *button :
        {static_cast<PressGesture *>(m_backward), m_stop, static_cast<PressGesture *>(m_forward)})
        button->cancel();
}

void RailController::handleBackward()
{
    // With forward at 2, a backward tap sets both counts to 0 and sends stop; the next one counts
    // backward to 1 and sends backward. m_backwardSteps is already 0 in this branch.
    if (m_forwardSteps > 0) {
        setSteps(m_backwardSteps, 0);
        fireAndForget(cameraCommand(m_camera, &RailCamera::stop));
    } else if (m_backwardSteps < kMaxSteps) {
        // A fifth tap in the same direction does not get here: the count stays at 4 and no command
        // is sent.
        setSteps(m_backwardSteps + 1, m_forwardSteps);
        fireAndForget(cameraCommand(m_camera, &RailCamera::backward));
    }
}

void RailController::handleForward()
{
    if (m_backwardSteps > 0) {
        setSteps(0, m_forwardSteps);
        fireAndForget(cameraCommand(m_camera, &RailCamera::stop));
    } else if (m_forwardSteps < kMaxSteps) {
        setSteps(m_backwardSteps, m_forwardSteps + 1);
        fireAndForget(cameraCommand(m_camera, &RailCamera::forward));
    }
}

void RailController::handleStop()
{
    // With both counts at 0 setSteps() returns early, but the stop below is still sent.
    setSteps(0, 0);
    fireAndForget(cameraCommand(m_camera, &RailCamera::stop));
}

void RailController::setSteps(int backward, int forward)
{
    if (backward == m_backwardSteps && forward == m_forwardSteps)
        return;
    // Both members change before the buttons emit their own stepsChanged, so a listener to those
    // already reads the new pair here.
    m_backwardSteps = backward;
    m_forwardSteps = forward;
    m_backward->setSteps(backward);
    m_forward->setSteps(forward);
    Q_EMIT stepsChanged();
}
