/*
 * Assembles an Axis camera with relay, on/off, joystick, light, zoom and auto features. The Tessil
 * classes build on this constructor, so a change to this list reaches them as well.
 */
#include "model/camera_models/merrow.h"

#include "model/camera_features/axis_auto_camera.h"
#include "model/camera_features/axis_grendo_light_camera.h"
#include "model/camera_features/axis_merrow_joystick_camera.h"
#include "model/camera_features/axis_merrow_zoomable_camera.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/on_off_camera.h"

Merrow::Merrow(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<OnOffCamera>();
    addFeature<AxisMerrowJoystickCamera>();
    // The light feature is shared with Grendo.
    addFeature<AxisGrendoLightCamera>(LightAtStart::on);
    addFeature<AxisMerrowZoomableCamera>();
    addFeature<AxisAutoCamera>();
}
