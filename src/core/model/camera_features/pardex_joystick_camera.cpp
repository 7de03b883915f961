#include "model/camera_features/pardex_joystick_camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexJoystickCamera::PardexJoystickCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexJoystickCamera::panLeft()
{
    throw OrvantoError(QStringLiteral("PardexJoystickCamera.panLeft not implemented"));
    co_return;
}

QCoro::Task<> PardexJoystickCamera::panRight()
{
    throw OrvantoError(QStringLiteral("PardexJoystickCamera.panRight not implemented"));
    co_return;
}

QCoro::Task<> PardexJoystickCamera::tiltUp()
{
    throw OrvantoError(QStringLiteral("PardexJoystickCamera.tiltUp not implemented"));
    co_return;
}

QCoro::Task<> PardexJoystickCamera::tiltDown()
{
    throw OrvantoError(QStringLiteral("PardexJoystickCamera.tiltDown not implemented"));
    co_return;
}
