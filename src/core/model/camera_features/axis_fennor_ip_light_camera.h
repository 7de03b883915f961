#pragma once

#include "model/camera_features/light_camera.h"

class CameraAxis;

/// Light on I/O port 1 of the server.
class AxisFennorIpLightCamera : public LightCamera
{
public:
    AxisFennorIpLightCamera(CameraAxis &camera, LightAtStart lightAtStart);

    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    CameraAxis &m_camera;
};
