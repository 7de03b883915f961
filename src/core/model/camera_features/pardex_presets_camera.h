/*
 * Declares the presets feature; it keeps a plain reference to the camera, which therefore has to
 * live longer.
 */
#pragma once

#include "model/camera_features/presets_camera.h"

class CameraPardex;

/// Presets through the Pardex controller.
class PardexPresetsCamera : public PresetsCamera
{
public:
    explicit PardexPresetsCamera(CameraPardex &camera);

    QCoro::Task<> goToPreset(int preset) override;
    QCoro::Task<> setPreset(int preset) override;

private:
    CameraPardex &m_camera;
};
