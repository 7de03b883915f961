/*
 * Assembles a camera driven through a Pardex controller, giving each feature a reference to this
 * camera. The features are constructed before init creates the controller client, so their
 * constructors can't obtain it through requirePardexControl.
 */
#include "model/camera_models/pardex1.h"

#include "model/camera_features/pardex_joystick_camera.h"
#include "model/camera_features/pardex_light_camera.h"
#include "model/camera_features/pardex_presets_camera.h"
#include "model/camera_features/pardex_rail_camera.h"
#include "model/camera_features/pardex_stop_loop_command.h"
#include "model/camera_features/pardex_zoomable_camera.h"

Pardex1::Pardex1(CameraRecord record)
    : CameraPardex(std::move(record))
{
    addFeature<PardexJoystickCamera>();
    addFeature<PardexLightCamera>(LightAtStart::off);
    addFeature<PardexZoomableCamera>();
    addFeature<PardexStopLoopCommand>();
    addFeature<PardexRailCamera>();
    addFeature<PardexPresetsCamera>();
}
