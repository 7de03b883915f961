/*
 * Derives straight from CameraAxis and serves as the base of FennorRail.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "Fennor".
class Fennor : public CameraAxis
{
public:
    explicit Fennor(CameraRecord record);
};
