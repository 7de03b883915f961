#pragma once

#include "model/camera_features/light_camera.h"

class CameraAxis;

/// Light on I/O port 0 of the server.
class AxisFennorLightCamera : public LightCamera
{
public:
    AxisFennorLightCamera(CameraAxis &camera, LightAtStart lightAtStart);

    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    CameraAxis &m_camera;
};
