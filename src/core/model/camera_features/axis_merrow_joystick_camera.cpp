/*
 * Maps each move to one control command and returns the camera's own task, so awaiting a move
 * awaits the send.
 */
#include "model/camera_features/axis_merrow_joystick_camera.h"

#include "model/camera_models/camera_axis.h"

AxisMerrowJoystickCamera::AxisMerrowJoystickCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisMerrowJoystickCamera::panLeft()
{
    // The codes do not follow the method order: 0x47 is up, 0x48 left, 0x49 right and 0x4A down.
    return m_camera.sendControlCommand(0x48);
}

QCoro::Task<> AxisMerrowJoystickCamera::panRight()
{
    return m_camera.sendControlCommand(0x49);
}

QCoro::Task<> AxisMerrowJoystickCamera::tiltUp()
{
    return m_camera.sendControlCommand(0x47);
}

QCoro::Task<> AxisMerrowJoystickCamera::tiltDown()
{
    return m_camera.sendControlCommand(0x4A);
}
