#pragma once

#include "model/camera_features/relay_camera.h"

class CameraAxis;

/// Relays as the Axis server's I/O ports, over HTTP.
class AxisRelayCamera : public RelayCamera
{
public:
    explicit AxisRelayCamera(CameraAxis &camera);

    QCoro::Task<> relayOn(int relay) override;
    QCoro::Task<> relayOff(int relay) override;
    QCoro::Task<bool> checkRelay(int relay) override;

private:
    CameraAxis &m_camera;
};
