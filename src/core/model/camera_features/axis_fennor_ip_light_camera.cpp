#include "model/camera_features/axis_fennor_ip_light_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"

AxisFennorIpLightCamera::AxisFennorIpLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisFennorIpLightCamera::lightOn()
{
    throw OrvantoError(QStringLiteral("AxisFennorIpLightCamera.lightOn not implemented"));
    co_return;
}

QCoro::Task<> AxisFennorIpLightCamera::lightOff()
{
    throw OrvantoError(QStringLiteral("AxisFennorIpLightCamera.lightOff not implemented"));
    co_return;
}
