/*
 * Extends Tessil with a rail and is the base of TessilRHD.
 */
#pragma once

#include "model/camera_models/tessil.h"

/// Catalogue type "TESSIL-R".
class TessilR : public Tessil
{
public:
    explicit TessilR(CameraRecord record);
};
