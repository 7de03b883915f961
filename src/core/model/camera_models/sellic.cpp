/*
 * Builds an Axis camera with relay and on/off features, and no light or movement features.
 */
#include "model/camera_models/sellic.h"

#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/on_off_camera.h"

Sellic::Sellic(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<AxisRelayCamera>();
    addFeature<OnOffCamera>();
}
