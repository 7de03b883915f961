/*
 * Derives from CameraAxis directly, although its feature set largely matches Merrow's.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Grendo".
class Grendo : public CameraAxis
{
public:
    explicit Grendo(CameraRecord record);
};
