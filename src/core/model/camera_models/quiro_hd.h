/*
 * Overrides only streamTable; Quiro and Vorel supply the rest.
 */
#pragma once

#include "model/camera_models/quiro.h"

/// Catalogue type "QUIRO-HD".
class QuiroHd : public Quiro
{
public:
    explicit QuiroHd(CameraRecord record);
    StreamTable streamTable() const override;
};
