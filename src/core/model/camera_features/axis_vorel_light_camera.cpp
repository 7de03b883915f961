#include "model/camera_features/axis_vorel_light_camera.h"

#include "model/camera_features/relay_camera.h"
#include "model/camera_models/camera_axis.h"
#include "utils/task.h"

AxisVorelLightCamera::AxisVorelLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

int AxisVorelLightCamera::lightPort() const
{
    return static_cast<int>(m_camera.cameraNumber() - 1);
}

// On a "P7304" the light hangs on the output numbered after the camera, without the relay offset;
// elsewhere there is nothing to switch.
QCoro::Task<> AxisVorelLightCamera::lightOn()
{
    if (m_camera.isOnP7304())
        fireAndForget(m_camera.as<RelayCamera>()->relayOn(lightPort()));
    co_return;
}

QCoro::Task<> AxisVorelLightCamera::lightOff()
{
    if (m_camera.isOnP7304())
        fireAndForget(m_camera.as<RelayCamera>()->relayOff(lightPort()));
    co_return;
}
