/*
 * Keeps TarselR's features, rail included, and selects the hd stream table.
 */
#include "model/camera_models/tarsel_r_hd.h"

TarselRHD::TarselRHD(CameraRecord record)
    : TarselR(std::move(record))
{
}

CameraAxis::StreamTable TarselRHD::streamTable() const
{
    return StreamTable::hd;
}
