/*
 * Extends FennorIpRail, not FennorIpHd, so it needs its own streamTable override.
 */
#pragma once

#include "model/camera_models/fennor_ip_rail.h"

/// Catalogue type "FennorIpHDRail".
class FennorIpHdRail : public FennorIpRail
{
public:
    explicit FennorIpHdRail(CameraRecord record);
    StreamTable streamTable() const override;
};
