/*
 * Drives the camera along its rail with three control commands: 0x44 forward, 0x42 backward and
 * 0x45 to stop.
 */
#include "model/camera_features/axis_rail_camera.h"

#include "model/camera_models/camera_axis.h"

AxisRailCamera::AxisRailCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisRailCamera::forward()
{
    return m_camera.sendControlCommand(0x44);
}

QCoro::Task<> AxisRailCamera::backward()
{
    return m_camera.sendControlCommand(0x42);
}

QCoro::Task<> AxisRailCamera::stop()
{
    return m_camera.sendControlCommand(0x45);
}
