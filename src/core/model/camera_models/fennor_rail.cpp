/*
 * Adds the rail feature after Fennor's on/off and light features.
 */
#include "model/camera_models/fennor_rail.h"

#include "model/camera_features/axis_rail_camera.h"

FennorRail::FennorRail(CameraRecord record)
    : Fennor(std::move(record))
{
    addFeature<AxisRailCamera>();
}
