/*
 * Sets the four moves a joystick needs; a family's class must implement all of them before it can
 * be created.
 */
#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Pans and tilts the camera.
class JoystickCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> panLeft() = 0;
    virtual QCoro::Task<> panRight() = 0;
    virtual QCoro::Task<> tiltUp() = 0;
    virtual QCoro::Task<> tiltDown() = 0;
};
