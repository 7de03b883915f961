/*
 * Drives the rail with three fixed frames that differ in one byte: 44 forward, 42 backward, 45
 * stop. While the camera has no control, the error comes out of the returned task.
 */
#include "model/camera_features/pardex_rail_camera.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

PardexRailCamera::PardexRailCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexRailCamera::forward()
{
    co_await m_camera.requirePardexControl()->sendCommand(QStringLiteral("p&ff0102ff440403"));
}

QCoro::Task<> PardexRailCamera::backward()
{
    co_await m_camera.requirePardexControl()->sendCommand(QStringLiteral("p&ff0102ff420403"));
}

QCoro::Task<> PardexRailCamera::stop()
{
    co_await m_camera.requirePardexControl()->sendCommand(QStringLiteral("p&ff0102ff450403"));
}
