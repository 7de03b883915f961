/*
 * Adds the rail feature after Tarsel's relay and on/off features.
 */
#include "model/camera_models/tarsel_r.h"

#include "model/camera_features/axis_rail_camera.h"

TarselR::TarselR(CameraRecord record)
    : Tarsel(std::move(record))
{
    addFeature<AxisRailCamera>();
}
