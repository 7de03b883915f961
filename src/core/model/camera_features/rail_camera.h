#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Moves the camera along its rail.
class RailCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> forward() = 0;
    virtual QCoro::Task<> backward() = 0;
    virtual QCoro::Task<> stop() = 0;
};
