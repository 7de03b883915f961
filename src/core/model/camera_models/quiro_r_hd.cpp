/*
 * Keeps QuiroR's features, rail included, and selects the hd stream table.
 */
#include "model/camera_models/quiro_r_hd.h"

QuiroRHD::QuiroRHD(CameraRecord record)
    : QuiroR(std::move(record))
{
}

CameraAxis::StreamTable QuiroRHD::streamTable() const
{
    return StreamTable::hd;
}
