/*
 * Offers going to and setting a numbered preset, forwarded to a CameraAxis that must outlive this
 * object.
 */
#pragma once

#include "model/camera_features/presets_camera.h"

class CameraAxis;

/// Presets by serial frames.
class AxisPresetsCamera : public PresetsCamera
{
public:
    explicit AxisPresetsCamera(CameraAxis &camera);

    QCoro::Task<> goToPreset(int preset) override;
    QCoro::Task<> setPreset(int preset) override;

private:
    CameraAxis &m_camera;
};
