/*
 * Assembles an Axis camera that shares its relay, on/off, joystick, zoom, stop-loop and preset
 * features with Vorel. Only the light differs, in both its class and its start value, and Vorel
 * itself is not a base.
 */
#include "model/camera_models/pellam.h"

#include "model/camera_features/axis_pellam_light_camera.h"
#include "model/camera_features/axis_presets_camera.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/axis_vorel_joystick_camera.h"
#include "model/camera_features/axis_vorel_stop_loop_command.h"
#include "model/camera_features/axis_vorel_zoomable_camera.h"
#include "model/camera_features/on_off_camera.h"

Pellam::Pellam(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<OnOffCamera>();
    addFeature<AxisVorelJoystickCamera>();
    // Starts as on, whereas Vorel's light feature is given off.
    addFeature<AxisPellamLightCamera>(LightAtStart::on);
    addFeature<AxisVorelZoomableCamera>();
    addFeature<AxisVorelStopLoopCommand>();
    addFeature<AxisPresetsCamera>();
}
