/*
 * Switches the light with two serial frames that differ only in the second value, 0x0B for on and
 * 0x0D for off; the returned task is the send itself.
 */
#include "model/camera_features/axis_pellam_light_camera.h"

#include "model/camera_models/camera_axis.h"

AxisPellamLightCamera::AxisPellamLightCamera(CameraAxis &camera, LightAtStart lightAtStart)
    : LightCamera(lightAtStart)
    , m_camera(camera)
{
}

QCoro::Task<> AxisPellamLightCamera::lightOn()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x0B, 0x00, 0x01, true));
}

QCoro::Task<> AxisPellamLightCamera::lightOff()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x0D, 0x00, 0x01, true));
}
