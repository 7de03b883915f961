/*
 * Mirrors Fennor with its own light feature, but shares no code with it beyond CameraAxis.
 */
#include "model/camera_models/fennor_ip.h"

#include "model/camera_features/axis_fennor_ip_light_camera.h"
#include "model/camera_features/on_off_camera.h"

FennorIp::FennorIp(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<OnOffCamera>();
    addFeature<AxisFennorIpLightCamera>(LightAtStart::off);
}
