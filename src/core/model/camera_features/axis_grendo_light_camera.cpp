/*
 * Switches a light that has one command, a toggle, so the result depends on its state before:
 * lightOn twice in a row leaves it as it was.
 */
#include "model/camera_features/axis_grendo_light_camera.h"

#include "model/camera_models/camera_axis.h"
#include "utils/task.h"

namespace {
constexpr int kToggleLight = 0x4E;
}

AxisGrendoLightCamera::AxisGrendoLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisGrendoLightCamera::toggleLight()
{
    return m_camera.sendControlCommand(kToggleLight);
}

QCoro::Task<> AxisGrendoLightCamera::lightOn()
{
    // The send is not awaited, so its outcome is not part of the caller's task.
    fireAndForget(toggleLight());
    co_return;
}

QCoro::Task<> AxisGrendoLightCamera::lightOff()
{
    fireAndForget(toggleLight());
    co_return;
}
