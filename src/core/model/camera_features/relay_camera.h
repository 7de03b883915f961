#pragma once

#include "model/camera_features/camera_feature.h"

#include <QCoro/QCoroTask>

/// Switches and reads the server's outputs used as relays, counted from 0.
class RelayCamera : public CameraFeature
{
public:
    virtual QCoro::Task<> relayOn(int relay) = 0;
    virtual QCoro::Task<> relayOff(int relay) = 0;
    virtual QCoro::Task<bool> checkRelay(int relay) = 0;
};
