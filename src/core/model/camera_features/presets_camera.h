#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Stores the camera's position in a preset and moves it back there.
class PresetsCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> goToPreset(int preset) = 0;
    virtual QCoro::Task<> setPreset(int preset) = 0;
};
