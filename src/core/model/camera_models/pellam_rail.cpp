/*
 * Adds the rail feature after the ones the Pellam constructor adds.
 */
#include "model/camera_models/pellam_rail.h"

#include "model/camera_features/axis_rail_camera.h"

PellamRail::PellamRail(CameraRecord record)
    : Pellam(std::move(record))
{
    addFeature<AxisRailCamera>();
}
