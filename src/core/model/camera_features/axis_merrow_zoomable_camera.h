/*
 * Implements zoom in both directions by passing commands to the CameraAxis it refers to but does
 * not own.
 */
#pragma once

#include "model/camera_features/zoomable_camera.h"

class CameraAxis;

/// Zoom by control frames.
class AxisMerrowZoomableCamera : public ZoomableCamera
{
public:
    explicit AxisMerrowZoomableCamera(CameraAxis &camera);

    QCoro::Task<> zoomPlus() override;
    QCoro::Task<> zoomMinus() override;

private:
    CameraAxis &m_camera;
};
