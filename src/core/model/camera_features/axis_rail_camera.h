/*
 * Gives rail travel its two directions and a stop, all sent through the referenced CameraAxis.
 */
#pragma once

#include "model/camera_features/rail_camera.h"

class CameraAxis;

/// Rail travel by control frames.
class AxisRailCamera : public RailCamera
{
public:
    explicit AxisRailCamera(CameraAxis &camera);

    QCoro::Task<> forward() override;
    QCoro::Task<> backward() override;
    QCoro::Task<> stop() override;

private:
    CameraAxis &m_camera;
};
