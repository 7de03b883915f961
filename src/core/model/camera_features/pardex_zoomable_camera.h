/*
 * Declares the zoom feature, bound for its whole life to one camera that it refers to without
 * owning.
 */
#pragma once

#include "model/camera_features/zoomable_camera.h"

class CameraPardex;

/// Zoom through the Pardex controller.
class PardexZoomableCamera : public ZoomableCamera
{
public:
    explicit PardexZoomableCamera(CameraPardex &camera);

    QCoro::Task<> zoomPlus() override;
    QCoro::Task<> zoomMinus() override;

private:
    CameraPardex &m_camera;
};
