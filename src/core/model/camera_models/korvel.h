/*
 * Declares an Axis camera built from a record, with no overrides.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Korvel".
class Korvel : public CameraAxis
{
public:
    explicit Korvel(CameraRecord record);
};
