/*
 * Adds the two light commands of a serial-driven camera to LightCamera, which keeps the state
 * assumed at start.
 */
#pragma once

#include "model/camera_features/light_camera.h"

class CameraAxis;

/// Light by serial frames.
class AxisPellamLightCamera : public LightCamera
{
public:
    AxisPellamLightCamera(CameraAxis &camera, LightAtStart lightAtStart);

    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    CameraAxis &m_camera;
};
