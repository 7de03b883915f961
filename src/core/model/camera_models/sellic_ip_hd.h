/*
 * Derives from CameraAxis, not Sellic, so it does not inherit Sellic's relay feature.
 */
#pragma once

#include "model/camera_models/camera_axis.h"

/// Catalogue type "SellicIPHD".
class SellicIpHd : public CameraAxis
{
public:
    explicit SellicIpHd(CameraRecord record);
    StreamTable streamTable() const override;
};
