/*
 * Overrides only streamTable; the constructor chain runs through Tessil and Merrow.
 */
#pragma once

#include "model/camera_models/tessil.h"

/// Catalogue type "TESSIL-HD".
class TessilHD : public Tessil
{
public:
    explicit TessilHD(CameraRecord record);
    StreamTable streamTable() const override;
};
