#include "model/camera_features/pardex_light_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexLightCamera::PardexLightCamera(CameraPardex &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> PardexLightCamera::lightOn()
{
    throw OrvantoError(QStringLiteral("PardexLightCamera.lightOn not implemented"));
    co_return;
}

QCoro::Task<> PardexLightCamera::lightOff()
{
    throw OrvantoError(QStringLiteral("PardexLightCamera.lightOff not implemented"));
    co_return;
}
