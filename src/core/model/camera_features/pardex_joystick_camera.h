/*
 * Implements the four moves for cameras behind a Pardex controller, which is asked for from the
 * CameraPardex at each move.
 */
#pragma once

#include "model/camera_features/joystick_camera.h"

class CameraPardex;

/// Pan and tilt through the Pardex controller.
class PardexJoystickCamera : public JoystickCamera
{
public:
    explicit PardexJoystickCamera(CameraPardex &camera);

    QCoro::Task<> panLeft() override;
    QCoro::Task<> panRight() override;
    QCoro::Task<> tiltUp() override;
    QCoro::Task<> tiltDown() override;

private:
    CameraPardex &m_camera;
};
