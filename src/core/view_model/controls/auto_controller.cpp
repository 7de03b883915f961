/*
 * Wires a button's tap to one step that flips the shared mode flag, if that object still exists,
 * and then sends the camera's auto command without waiting for its outcome.
 */
#include "view_model/controls/auto_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/auto_camera.h"
#include "utils/task.h"
#include "view_model/controls/camera_command.h"

AutoController::AutoController(
    std::shared_ptr<Camera> camera, AutoMode *autoMode, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_autoMode(autoMode)
    , m_button(new PressGesture({[this] { toggleAuto(); }, {}, {}}, clock, this))
{
    Q_ASSERT(m_camera->is<AutoCamera>());
}

void AutoController::toggleAuto()
{
    if (m_autoMode)
        m_autoMode->toggle();
    fireAndForget(cameraCommand(m_camera, &AutoCamera::autoMode));
}
