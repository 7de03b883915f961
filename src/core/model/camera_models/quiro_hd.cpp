/*
 * Keeps the features inherited through Quiro and selects the hd stream table.
 */
#include "model/camera_models/quiro_hd.h"

QuiroHd::QuiroHd(CameraRecord record)
    : Quiro(std::move(record))
{
}

CameraAxis::StreamTable QuiroHd::streamTable() const
{
    return StreamTable::hd;
}
