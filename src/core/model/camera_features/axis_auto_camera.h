#pragma once

#include "model/camera_features/auto_camera.h"

class CameraAxis;

/// Automatic mode by a control frame.
class AxisAutoCamera : public AutoCamera
{
public:
    explicit AxisAutoCamera(CameraAxis &camera);

    QCoro::Task<> autoMode() override;

private:
    CameraAxis &m_camera;
};
