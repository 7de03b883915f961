/*
 * Moves the camera by sending its Pardex controller a fixed command text that carries the frame as
 * hex digits. Each method waits for the HTTP reply but does not look at it.
 */
#include "model/camera_features/pardex_joystick_camera.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

PardexJoystickCamera::PardexJoystickCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexJoystickCamera::panRight()
{
    // The fourth byte differs per direction: 0x04 right, 0x02 left, 0x08 up, 0x10 down. 0x67 is
    // the fifth byte for pan and the sixth for tilt.
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010004670019"));
}

QCoro::Task<> PardexJoystickCamera::panLeft()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010002670017"));
}

QCoro::Task<> PardexJoystickCamera::tiltUp()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff01000800671d"));
}

QCoro::Task<> PardexJoystickCamera::tiltDown()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010010006725"));
}
