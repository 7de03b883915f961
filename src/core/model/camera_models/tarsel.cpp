/*
 * Builds an Axis camera with relay and on/off features, which the TARSEL variants inherit.
 */
#include "model/camera_models/tarsel.h"

#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/on_off_camera.h"

Tarsel::Tarsel(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<OnOffCamera>();
}
