/*
 * Declares the light feature, which refers to its camera without owning it, so the camera must
 * outlive it.
 */
#pragma once

#include "model/camera_features/light_camera.h"

class CameraPardex;

/// Light through the Pardex controller.
class PardexLightCamera : public LightCamera
{
public:
    PardexLightCamera(CameraPardex &camera, LightAtStart lightAtStart);

    QCoro::Task<> lightOn() override;
    QCoro::Task<> lightOff() override;

private:
    CameraPardex &m_camera;
};
