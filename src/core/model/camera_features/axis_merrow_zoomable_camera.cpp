/*
 * Zooms with one control command per call; the higher code, 0x4C, is plus and 0x4B is minus.
 */
#include "model/camera_features/axis_merrow_zoomable_camera.h"

#include "model/camera_models/camera_axis.h"

AxisMerrowZoomableCamera::AxisMerrowZoomableCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisMerrowZoomableCamera::zoomPlus()
{
    return m_camera.sendControlCommand(0x4C);
}

QCoro::Task<> AxisMerrowZoomableCamera::zoomMinus()
{
    return m_camera.sendControlCommand(0x4B);
}
