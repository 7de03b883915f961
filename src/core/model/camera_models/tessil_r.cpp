/*
 * Adds the rail feature after those of Merrow and Tessil.
 */
#include "model/camera_models/tessil_r.h"

#include "model/camera_features/axis_rail_camera.h"

TessilR::TessilR(CameraRecord record)
    : Tessil(std::move(record))
{
    addFeature<AxisRailCamera>();
}
