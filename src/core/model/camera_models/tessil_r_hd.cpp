/*
 * Keeps TessilR's features, rail included, and selects the hd stream table.
 */
#include "model/camera_models/tessil_r_hd.h"

TessilRHD::TessilRHD(CameraRecord record)
    : TessilR(std::move(record))
{
}

CameraAxis::StreamTable TessilRHD::streamTable() const
{
    return StreamTable::hd;
}
