/*
 * Extends Fennor, so a feature added there appears here too.
 */
#pragma once

#include "model/camera_models/fennor.h"

/// Catalogue type "FennorRail".
class FennorRail : public Fennor
{
public:
    explicit FennorRail(CameraRecord record);
};
