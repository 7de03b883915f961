/*
 * Switches a light by writing the output state of the server's I/O port 1. Both methods hand the
 * request to AxisRelayControl::start and finish without waiting for the reply.
 */
#include "model/camera_features/axis_fennor_ip_light_camera.h"

#include "model/camera_features/axis_relay_control.h"
#include "model/camera_models/camera_axis.h"

AxisFennorIpLightCamera::AxisFennorIpLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisFennorIpLightCamera::lightOn()
{
    // "open" is on and "closed" is off, as for relay 1 of AxisRelayCamera.
    AxisRelayControl::start(m_camera.requireAxisRelayControl(),
        QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I1.Output.Active=open"));
    co_return;
}

QCoro::Task<> AxisFennorIpLightCamera::lightOff()
{
    AxisRelayControl::start(m_camera.requireAxisRelayControl(),
        QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I1.Output.Active=closed"));
    co_return;
}
