/*
 * Base of PellamRail; it derives from CameraAxis rather than from Vorel.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Pellam".
class Pellam : public CameraAxis
{
public:
    explicit Pellam(CameraRecord record);
};
