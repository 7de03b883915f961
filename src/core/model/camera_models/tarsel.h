/*
 * Common base of the TARSEL variants, directly or through TarselR.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "TARSEL".
class Tarsel : public CameraAxis
{
public:
    explicit Tarsel(CameraRecord record);
};
