/*
 * Extends TarselR, not TarselHd, so it overrides streamTable itself.
 */
#pragma once

#include "model/camera_models/tarsel_r.h"

/// Catalogue type "TARSEL-R-HD".
class TarselRHD : public TarselR
{
public:
    explicit TarselRHD(CameraRecord record);
    StreamTable streamTable() const override;
};
