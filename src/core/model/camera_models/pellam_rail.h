/*
 * Extends Pellam, so it keeps that class's light and its start value.
 */
#pragma once

#include "model/camera_models/pellam.h"

/// Catalogue type "PellamRail".
class PellamRail : public Pellam
{
public:
    explicit PellamRail(CameraRecord record);
};
