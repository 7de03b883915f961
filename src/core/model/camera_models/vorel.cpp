/*
 * Assembles an Axis camera with relay, joystick, light, zoom, stop-loop, preset and on/off
 * features. Quiro inherits this list directly and VorelRail extends it, so an edit here also
 * changes the QUIRO variants.
 */
#include "model/camera_models/vorel.h"

#include "model/camera_features/axis_presets_camera.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/axis_vorel_joystick_camera.h"
#include "model/camera_features/axis_vorel_light_camera.h"
#include "model/camera_features/axis_vorel_stop_loop_command.h"
#include "model/camera_features/axis_vorel_zoomable_camera.h"
#include "model/camera_features/on_off_camera.h"

Vorel::Vorel(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<AxisVorelJoystickCamera>();
    addFeature<AxisVorelLightCamera>(LightAtStart::off);
    addFeature<AxisVorelZoomableCamera>();
    // Given no command list here, unlike in Tessil, which passes its own.
    addFeature<AxisVorelStopLoopCommand>();
    addFeature<AxisPresetsCamera>();
    addFeature<OnOffCamera>();
}
