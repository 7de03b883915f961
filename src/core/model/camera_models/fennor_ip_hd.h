/*
 * Overrides streamTable to pick another table; the features come from FennorIp.
 */
#pragma once

#include "model/camera_models/fennor_ip.h"

/// Catalogue type "FennorIpHD".
class FennorIpHd : public FennorIp
{
public:
    explicit FennorIpHd(CameraRecord record);
    StreamTable streamTable() const override;
};
