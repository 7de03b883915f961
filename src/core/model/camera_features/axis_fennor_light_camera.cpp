/*
 * Switches a light by writing the output state of I/O port 0, the port AxisRelayCamera uses for
 * relay 0.
 */
#include "model/camera_features/axis_fennor_light_camera.h"

#include "model/camera_features/axis_relay_control.h"
#include "model/camera_models/camera_axis.h"

AxisFennorLightCamera::AxisFennorLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisFennorLightCamera::lightOn()
{
    AxisRelayControl::start(m_camera.requireAxisRelayControl(),
        QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I0.Output.Active=open"));
    // The request is only started here, so the task ends without waiting for the reply, and a
    // failed request does not reach the caller.
    co_return;
}

QCoro::Task<> AxisFennorLightCamera::lightOff()
{
    AxisRelayControl::start(m_camera.requireAxisRelayControl(),
        QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I0.Output.Active=closed"));
    co_return;
}
