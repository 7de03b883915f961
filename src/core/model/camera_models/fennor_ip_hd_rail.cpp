/*
 * Takes its features, rail included, from FennorIpRail and selects the hd stream table.
 */
#include "model/camera_models/fennor_ip_hd_rail.h"

FennorIpHdRail::FennorIpHdRail(CameraRecord record)
    : FennorIpRail(std::move(record))
{
}

CameraAxis::StreamTable FennorIpHdRail::streamTable() const
{
    return StreamTable::hd;
}
