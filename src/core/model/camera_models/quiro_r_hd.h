/*
 * Extends QuiroR rather than QuiroHd, hence its own streamTable override.
 */
#pragma once

#include "model/camera_models/quiro_r.h"

/// Catalogue type "QUIRO-R-HD".
class QuiroRHD : public QuiroR
{
public:
    explicit QuiroRHD(CameraRecord record);
    StreamTable streamTable() const override;
};
