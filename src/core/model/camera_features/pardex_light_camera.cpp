/*
 * Switches the camera's light with one fixed command each way, sent through the control that the
 * camera must have initialised before.
 */
#include "model/camera_features/pardex_light_camera.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

PardexLightCamera::PardexLightCamera(CameraPardex &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> PardexLightCamera::lightOn()
{
    // The levels are inverted: 0 is on, 1 is off.
    co_await m_camera.requirePardexControl()->sendCommand(QStringLiteral("i&num&0&level&0"));
}

QCoro::Task<> PardexLightCamera::lightOff()
{
    co_await m_camera.requirePardexControl()->sendCommand(QStringLiteral("i&num&0&level&1"));
}
