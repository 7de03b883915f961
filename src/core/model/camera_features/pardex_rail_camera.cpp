#include "model/camera_features/pardex_rail_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexRailCamera::PardexRailCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexRailCamera::forward()
{
    throw OrvantoError(QStringLiteral("PardexRailCamera.forward not implemented"));
    co_return;
}

QCoro::Task<> PardexRailCamera::backward()
{
    throw OrvantoError(QStringLiteral("PardexRailCamera.backward not implemented"));
    co_return;
}

QCoro::Task<> PardexRailCamera::stop()
{
    throw OrvantoError(QStringLiteral("PardexRailCamera.stop not implemented"));
    co_return;
}
