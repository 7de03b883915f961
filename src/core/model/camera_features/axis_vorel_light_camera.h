#pragma once

#include "model/camera_features/light_camera.h"

class CameraAxis;

/// Light through the camera's relay on a "P7304" server; needs AxisRelayCamera in the same model.
class AxisVorelLightCamera : public LightCamera
{
public:
    AxisVorelLightCamera(CameraAxis &camera, LightAtStart lightAtStart);

    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    int lightPort() const;

    CameraAxis &m_camera;
};
