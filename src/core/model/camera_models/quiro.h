#pragma once

#include "model/camera_models/vorel.h"

/// Catalogue type "QUIRO".
class Quiro : public Vorel
{
public:
    explicit Quiro(CameraRecord record);
};
