#include "model/camera_features/axis_vorel_light_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"

AxisVorelLightCamera::AxisVorelLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisVorelLightCamera::lightOn()
{
    throw OrvantoError(QStringLiteral("AxisVorelLightCamera.lightOn not implemented"));
    co_return;
}

QCoro::Task<> AxisVorelLightCamera::lightOff()
{
    throw OrvantoError(QStringLiteral("AxisVorelLightCamera.lightOff not implemented"));
    co_return;
}
