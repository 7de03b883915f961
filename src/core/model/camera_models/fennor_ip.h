/*
 * Derives from CameraAxis, not Fennor, so changes to Fennor don't reach it.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "FennorIp".
class FennorIp : public CameraAxis
{
public:
    explicit FennorIp(CameraRecord record);
};
