/*
 * Derives from CameraAxis directly; SellicIpHd does not build on it.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Sellic".
class Sellic : public CameraAxis
{
public:
    explicit Sellic(CameraRecord record);
};
