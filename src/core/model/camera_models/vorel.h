/*
 * Base of Quiro and VorelRail, and through them of their variants.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Vorel".
class Vorel : public CameraAxis
{
public:
    explicit Vorel(CameraRecord record);
};
