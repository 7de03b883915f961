/*
 * Zooms with two fixed commands that differ in one byte, 20 for in and 40 for out, and in the last
 * byte, which follows from it: 01+20=21, 01+40=41.
 */
#include "model/camera_features/pardex_zoomable_camera.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

PardexZoomableCamera::PardexZoomableCamera(CameraPardex &camera)
    : m_camera(camera)
{
}

QCoro::Task<> PardexZoomableCamera::zoomPlus()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010020000021"));
}

QCoro::Task<> PardexZoomableCamera::zoomMinus()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010040000041"));
}
