#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Zooms the camera in and out.
class ZoomableCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> zoomPlus() = 0;
    virtual QCoro::Task<> zoomMinus() = 0;
};
