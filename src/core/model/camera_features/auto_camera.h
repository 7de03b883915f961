#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Starts the camera's automatic mode.
class AutoCamera : public CameraFeature
{
public:
    /// The automatic-mode command (`auto` is taken by the language).
    virtual QCoro::Task<> autoMode() = 0;
};
