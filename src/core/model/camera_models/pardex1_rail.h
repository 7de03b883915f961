/*
 * Gives the catalogue type its own class while behaving as Pardex1.
 */
#pragma once

#include "model/camera_models/pardex1.h"

/// Catalogue type "Pardex1Rail".
class Pardex1Rail : public Pardex1
{
public:
    explicit Pardex1Rail(CameraRecord record);
};
