/*
 * Extends TessilR, not TessilHD, so it overrides streamTable itself.
 */
#pragma once

#include "model/camera_models/tessil_r.h"

/// Catalogue type "TESSIL-R-HD".
class TessilRHD : public TessilR
{
public:
    explicit TessilRHD(CameraRecord record);
    StreamTable streamTable() const override;
};
