/*
 * Sits between FennorIp and FennorIpHdRail, which inherits the rail feature from here.
 */
#pragma once

#include "model/camera_models/fennor_ip.h"

/// Catalogue type "FennorIpRail".
class FennorIpRail : public FennorIp
{
public:
    explicit FennorIpRail(CameraRecord record);
};
