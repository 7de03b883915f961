/*
 * Turns a tap on the presets button into a flip of the sheet's open flag, and the sheet's two
 * actions into camera commands. Both actions share one coroutine, which takes the PresetsCamera
 * method to call as an argument.
 */
#include "view_model/controls/presets_controller.h"

#include "model/camera/camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/preset.h"
#include "utils/task.h"

namespace {

/// Holds the camera while the command is sent, so that it outlives the sheet that started it.
QCoro::Task<> presetCommand(
    std::shared_ptr<Camera> camera, QCoro::Task<> (PresetsCamera::*operation)(int), int index)
{
    // The camera parameter lives in the coroutine's frame, so it stays alive until the awaited
    // command has finished.
    co_await (camera->as<PresetsCamera>()->*operation)(index);
}

} // namespace

// The button's hold actions are empty, so a press held for 500 ms or longer does not toggle the
// sheet.
PresetsController::PresetsController(
    std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_open(new PresetModalOpen(this))
    , m_button(new PressGesture({[this] { openPresetsMenu(); }, {}, {}}, clock, this))
{
    Q_ASSERT(m_camera->is<PresetsCamera>());
}

QList<int> PresetsController::presetIndexes()
{
    QList<int> indexes;
    for (const Preset &preset : presetList)
        indexes << preset.index;
    return indexes;
}

void PresetsController::openPresetsMenu()
{
    m_open->toggle();
}

void PresetsController::setPreset(int index)
{
    fireAndForget(presetCommand(m_camera, &PresetsCamera::setPreset, index));
}

void PresetsController::goToPreset(int index)
{
    fireAndForget(presetCommand(m_camera, &PresetsCamera::goToPreset, index));
}
