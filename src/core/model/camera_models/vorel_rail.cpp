/*
 * Adds the rail feature after Vorel's; QuiroR builds on this.
 */
#include "model/camera_models/vorel_rail.h"

#include "model/camera_features/axis_rail_camera.h"

VorelRail::VorelRail(CameraRecord record)
    : Vorel(std::move(record))
{
    addFeature<AxisRailCamera>();
}
