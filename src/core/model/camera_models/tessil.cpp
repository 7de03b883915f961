/*
 * Extends Merrow with a second zoom feature and a stop-loop command, both added after Merrow's own
 * features.
 */
#include "model/camera_models/tessil.h"

#include "model/camera_features/axis_vorel_stop_loop_command.h"
#include "model/camera_features/axis_vorel_zoomable_camera.h"

Tessil::Tessil(CameraRecord record)
    : Merrow(std::move(record))
{
    addFeature<AxisVorelZoomableCamera>();
    // The explicit list names pan and tilt only, with no zoom command.
    addFeature<AxisVorelStopLoopCommand>(QList<Commands>{
        Commands::panLeft, Commands::panRight, Commands::tiltUp, Commands::tiltDown});
}
