/*
 * Moves the camera with serial frames: the second value picks the direction, and the speed goes in
 * the third for pan and in the fourth for tilt.
 */
#include "model/camera_features/axis_vorel_joystick_camera.h"

#include "model/camera_models/camera_axis.h"

AxisVorelJoystickCamera::AxisVorelJoystickCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisVorelJoystickCamera::panLeft()
{
    // 0x04 is left, 0x02 right, 0x08 up and 0x10 down, each a different bit.
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x04, 0x19, 0x00, true));
}

QCoro::Task<> AxisVorelJoystickCamera::panRight()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x02, 0x19, 0x00, false));
}

QCoro::Task<> AxisVorelJoystickCamera::tiltUp()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x08, 0x00, 0x19, false));
}

QCoro::Task<> AxisVorelJoystickCamera::tiltDown()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x10, 0x00, 0x19, false));
}
