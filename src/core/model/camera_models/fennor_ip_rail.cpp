/*
 * Adds the rail feature once the FennorIp constructor has added its own.
 */
#include "model/camera_models/fennor_ip_rail.h"

#include "model/camera_features/axis_rail_camera.h"

FennorIpRail::FennorIpRail(CameraRecord record)
    : FennorIp(std::move(record))
{
    addFeature<AxisRailCamera>();
}
