/*
 * Recalls or stores a preset by its number, which goes unchanged into the fourth argument of
 * serialFrame: goToPreset(5) passes 0x00, 0x07, 0x00, 5.
 */
#include "model/camera_features/axis_presets_camera.h"

#include "model/camera_models/camera_axis.h"

AxisPresetsCamera::AxisPresetsCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisPresetsCamera::goToPreset(int preset)
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x07, 0x00, preset, false));
}

QCoro::Task<> AxisPresetsCamera::setPreset(int preset)
{
    // 0x03 stores the preset, where 0x07 above recalls it.
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x03, 0x00, preset, false));
}
