/*
 * Changes the stream table only; its features come from Tarsel.
 */
#pragma once

#include "model/camera_models/tarsel.h"

/// Catalogue type "TARSEL-HD".
class TarselHd : public Tarsel
{
public:
    explicit TarselHd(CameraRecord record);
    StreamTable streamTable() const override;
};
