/*
 * Extends Tarsel with a rail and is the base of TarselRHD.
 */
#pragma once

#include "model/camera_models/tarsel.h"

/// Catalogue type "TARSEL-R".
class TarselR : public Tarsel
{
public:
    explicit TarselR(CameraRecord record);
};
