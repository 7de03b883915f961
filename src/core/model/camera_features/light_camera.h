#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Whether the light is taken to be on when a camera view opens; fixed per model.
enum class LightAtStart { off, on };

/// Switches the camera's light.
class LightCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> lightOn() = 0;
    virtual QCoro::Task<> lightOff() = 0;

    bool lightOnAtStart() const { return m_lightAtStart == LightAtStart::on; }

protected:
    explicit LightCamera(LightAtStart lightAtStart)
        : m_lightAtStart(lightAtStart)
    {
    }

private:
    const LightAtStart m_lightAtStart;
};
