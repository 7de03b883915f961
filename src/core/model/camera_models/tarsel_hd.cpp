/*
 * Keeps Tarsel's relay and on/off features and selects the hd table.
 */
#include "model/camera_models/tarsel_hd.h"

TarselHd::TarselHd(CameraRecord record)
    : Tarsel(std::move(record))
{
}

CameraAxis::StreamTable TarselHd::streamTable() const
{
    return StreamTable::hd;
}
