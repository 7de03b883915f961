/*
 * Builds an Axis camera with the on/off feature but no relay, and selects the hd stream table.
 */
#include "model/camera_models/sellic_ip_hd.h"

#include "model/camera_features/on_off_camera.h"

SellicIpHd::SellicIpHd(CameraRecord record)
    : CameraAxis(std::move(record))
{
    addFeature<OnOffCamera>();
}

CameraAxis::StreamTable SellicIpHd::streamTable() const
{
    return StreamTable::hd;
}
