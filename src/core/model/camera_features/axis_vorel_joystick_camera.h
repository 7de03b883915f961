#pragma once

#include "model/camera_features/joystick_camera.h"

class CameraAxis;

/// Pan and tilt by serial frames at speed 0x19.
class AxisVorelJoystickCamera : public JoystickCamera
{
public:
    explicit AxisVorelJoystickCamera(CameraAxis &camera);

    QCoro::Task<> panLeft() override;
    QCoro::Task<> panRight() override;
    QCoro::Task<> tiltUp() override;
    QCoro::Task<> tiltDown() override;

private:
    CameraAxis &m_camera;
};
