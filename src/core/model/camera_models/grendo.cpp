/*
 * Assembles an Axis camera with the same features as Merrow plus the rail, yet derives directly
 * from CameraAxis. A feature added to or removed from Merrow must therefore be changed here
 * separately.
 */
#include "model/camera_models/grendo.h"

#include "model/camera_features/axis_auto_camera.h"
#include "model/camera_features/axis_grendo_light_camera.h"
#include "model/camera_features/axis_merrow_joystick_camera.h"
#include "model/camera_features/axis_merrow_zoomable_camera.h"
#include "model/camera_features/axis_rail_camera.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/on_off_camera.h"

Grendo::Grendo(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<OnOffCamera>();
    addFeature<AxisRailCamera>();
    // The same light feature and start value as Merrow uses.
    addFeature<AxisGrendoLightCamera>(LightAtStart::on);
    addFeature<AxisAutoCamera>();
    addFeature<AxisMerrowJoystickCamera>();
    addFeature<AxisMerrowZoomableCamera>();
}
