/*
 * Extends VorelRail, not Quiro, so changes to Quiro don't reach it.
 */
#pragma once

#include "model/camera_models/vorel_rail.h"

/// Catalogue type "QUIRO-R".
class QuiroR : public VorelRail
{
public:
    explicit QuiroR(CameraRecord record);
};
