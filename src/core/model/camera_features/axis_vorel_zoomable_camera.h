/*
 * Implements both zoom directions on a serial-driven CameraAxis, held by reference and not owned.
 */
#pragma once

#include "model/camera_features/zoomable_camera.h"

class CameraAxis;

/// Zoom by serial frames.
class AxisVorelZoomableCamera : public ZoomableCamera
{
public:
    explicit AxisVorelZoomableCamera(CameraAxis &camera);

    QCoro::Task<> zoomPlus() override;
    QCoro::Task<> zoomMinus() override;

private:
    CameraAxis &m_camera;
};
