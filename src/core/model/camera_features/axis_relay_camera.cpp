#include "model/camera_features/axis_relay_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"

AxisRelayCamera::AxisRelayCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisRelayCamera::relayOn(int)
{
    throw OrvantoError(QStringLiteral("AxisRelayCamera.relayOn not implemented"));
    co_return;
}

QCoro::Task<> AxisRelayCamera::relayOff(int)
{
    throw OrvantoError(QStringLiteral("AxisRelayCamera.relayOff not implemented"));
    co_return;
}

QCoro::Task<bool> AxisRelayCamera::checkRelay(int)
{
    throw OrvantoError(QStringLiteral("AxisRelayCamera.checkRelay not implemented"));
    co_return false;
}
