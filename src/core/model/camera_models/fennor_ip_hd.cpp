/*
 * Keeps the FennorIp features unchanged and switches only the stream table.
 */
#include "model/camera_models/fennor_ip_hd.h"

FennorIpHd::FennorIpHd(CameraRecord record)
    : FennorIp(std::move(record))
{
}

CameraAxis::StreamTable FennorIpHd::streamTable() const
{
    return StreamTable::hd;
}
