#pragma once

#include "model/camera_models/merrow.h"

/// Catalogue type "TESSIL".
class Tessil : public Merrow
{
public:
    explicit Tessil(CameraRecord record);
};
