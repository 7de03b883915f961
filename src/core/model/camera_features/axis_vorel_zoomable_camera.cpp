/*
 * Zooms with serial frames whose second value picks the direction, 0x20 for plus and 0x40 for
 * minus; the other three values stay 0x00.
 */
#include "model/camera_features/axis_vorel_zoomable_camera.h"

#include "model/camera_models/camera_axis.h"

AxisVorelZoomableCamera::AxisVorelZoomableCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisVorelZoomableCamera::zoomPlus()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x20, 0x00, 0x00, false));
}

QCoro::Task<> AxisVorelZoomableCamera::zoomMinus()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x40, 0x00, 0x00, true));
}
