/*
 * Base of Tessil and, through it, of the TESSIL variants.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Merrow".
class Merrow : public CameraAxis
{
public:
    explicit Merrow(CameraRecord record);
};
