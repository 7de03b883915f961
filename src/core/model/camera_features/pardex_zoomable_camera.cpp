#include "model/camera_features/pardex_zoomable_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexZoomableCamera::PardexZoomableCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexZoomableCamera::zoomPlus()
{
    throw OrvantoError(QStringLiteral("PardexZoomableCamera.zoomPlus not implemented"));
    co_return;
}

QCoro::Task<> PardexZoomableCamera::zoomMinus()
{
    throw OrvantoError(QStringLiteral("PardexZoomableCamera.zoomMinus not implemented"));
    co_return;
}
