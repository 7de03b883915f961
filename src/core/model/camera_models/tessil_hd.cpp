/*
 * Keeps the features of Tessil and Merrow and selects the hd table.
 */
#include "model/camera_models/tessil_hd.h"

TessilHD::TessilHD(CameraRecord record)
    : Tessil(std::move(record))
{
}

CameraAxis::StreamTable TessilHD::streamTable() const
{
    return StreamTable::hd;
}
