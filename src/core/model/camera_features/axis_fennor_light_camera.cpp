#include "model/camera_features/axis_fennor_light_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"

AxisFennorLightCamera::AxisFennorLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisFennorLightCamera::lightOn()
{
    throw OrvantoError(QStringLiteral("AxisFennorLightCamera.lightOn not implemented"));
    co_return;
}

QCoro::Task<> AxisFennorLightCamera::lightOff()
{
    throw OrvantoError(QStringLiteral("AxisFennorLightCamera.lightOff not implemented"));
    co_return;
}
