#pragma once

#include "model/camera_features/light_camera.h"

class CameraAxis;

/// A light with one toggle command: on and off both toggle it and never fail towards the caller.
class AxisGrendoLightCamera : public LightCamera
{
public:
    AxisGrendoLightCamera(CameraAxis &camera, LightAtStart lightAtStart);

    QCoro::Task<> toggleLight();
    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    CameraAxis &m_camera;
};
