/*
 * Extends Vorel with a rail and is the base of QuiroR.
 */
#pragma once

#include "model/camera_models/vorel.h"

/// Catalogue type "VorelRail".
class VorelRail : public Vorel
{
public:
    explicit VorelRail(CameraRecord record);
};
