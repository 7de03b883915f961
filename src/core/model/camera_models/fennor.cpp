/*
 * Builds an Axis camera from its record with on/off and light features, the light off at start.
 */
#include "model/camera_models/fennor.h"

#include "model/camera_features/axis_fennor_light_camera.h"
#include "model/camera_features/on_off_camera.h"

Fennor::Fennor(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<OnOffCamera>();
    addFeature<AxisFennorLightCamera>(LightAtStart::off);
}
