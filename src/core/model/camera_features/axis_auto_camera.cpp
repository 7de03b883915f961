/*
 * Starts automatic mode by sending control command 0x4D through the camera, whose task the caller
 * gets.
 */
#include "model/camera_features/axis_auto_camera.h"

#include "model/camera_models/camera_axis.h"

AxisAutoCamera::AxisAutoCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisAutoCamera::autoMode()
{
    return m_camera.sendControlCommand(0x4D);
}
