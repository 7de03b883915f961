/*
 * Derives from CameraPardex, so init must run before its controller is used.
 */
#pragma once

#include "model/camera_models/camera_pardex.h"

/// Catalogue type "Pardex1".
class Pardex1 : public CameraPardex
{
public:
    explicit Pardex1(CameraRecord record);
};
