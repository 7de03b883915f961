/*
 * Switches and reads the server's I/O ports as relays numbered from 0. Switching starts an HTTP
 * request and does not wait for it, while checkRelay awaits the reply and reads the state from it.
 */
#include "model/camera_features/axis_relay_camera.h"

#include "model/camera_features/axis_relay_control.h"
#include "model/camera_models/camera_axis.h"
#include "utils/reply_value.h"

namespace {
QString portUpdate(int relay, const char *state)
{
    // Relay 2 with "closed" gives IOPort.I2.Output.Active=closed: the update path counts from 0,
    // so no offset is added.
    return QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I%1.Output.Active=%2")
        .arg(relay)
        .arg(QLatin1String(state));
}
} // namespace

AxisRelayCamera::AxisRelayCamera(CameraAxis &camera)
    : m_camera(camera)
{
}

QCoro::Task<> AxisRelayCamera::relayOn(int relay)
{
    AxisRelayControl::start(m_camera.requireAxisRelayControl(), portUpdate(relay, "open"));
    co_return;
}

QCoro::Task<> AxisRelayCamera::relayOff(int relay)
{
    AxisRelayControl::start(m_camera.requireAxisRelayControl(), portUpdate(relay, "closed"));
    co_return;
}

QCoro::Task<bool> AxisRelayCamera::checkRelay(int relay)
{
    // The port check counts ports from 1.
    const auto control = m_camera.requireAxisRelayControl();
    // The local pointer keeps the control alive while this waits; relay 0 is asked for as check=1.
    const HttpResponse reply = co_await control->sendCommand(
        QStringLiteral("/axis-cgi/io/port.cgi?check=%1").arg(relay + 1));
    // A value other than "1" gives false.
    co_return replyValue(reply.body) == QStringLiteral("1");
}
