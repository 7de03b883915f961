/*
 * Implements the four moves for a CameraAxis, kept by reference, so the feature must not be used
 * after its camera is gone.
 */
#pragma once

#include "model/camera_features/joystick_camera.h"

class CameraAxis;

/// Pan and tilt by control frames.
class AxisMerrowJoystickCamera : public JoystickCamera
{
public:
    explicit AxisMerrowJoystickCamera(CameraAxis &camera);

    QCoro::Task<> panLeft() override;
    QCoro::Task<> panRight() override;
    QCoro::Task<> tiltUp() override;
    QCoro::Task<> tiltDown() override;

private:
    CameraAxis &m_camera;
};
