/*
 * Powers the camera on and off through its socket: each method queues its frames with add, then
 * sends them with one awaited flush.
 */
#include "model/camera_features/on_off_camera.h"

#include "model/camera_features/socket_io.h"
#include "model/camera_models/camera_axis.h"

namespace {
constexpr int kOn = 0x41;
constexpr int kOff = 0x43;
constexpr int kBroadcastAddress = 0xF0;
} // namespace

OnOffCamera::OnOffCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> OnOffCamera::on()
{
    const auto socket = m_camera.requireSocket();
    const QList<int> address = m_camera.controlAddress();
    // Only the low byte is kept, so number 258 would go out as 2. This frame must stay ahead of
    // the "on" frame in the queue.
    QList<int> frames = CameraAxis::controlFrame(
        {kBroadcastAddress}, static_cast<int>(m_camera.cameraNumber() & 0xFF));
    frames.append(CameraAxis::controlFrame(address, kOn));
    socket->add(frames);
    co_await socket->flush();
}

QCoro::Task<> OnOffCamera::off()
{
    const auto socket = m_camera.requireSocket();
    // Camera 1's address is asked for, while those of 2 to 4 are the fixed values 0x02 to 0x04.
    const QList<int> firstCamera = m_camera.controlAddress(1);
    for (const QList<int> &address : {firstCamera, QList<int>{0x02}, QList<int>{0x03},
             QList<int>{0x04}, QList<int>{kBroadcastAddress}})
        socket->add(CameraAxis::controlFrame(address, kOff));
    co_await socket->flush();
}
