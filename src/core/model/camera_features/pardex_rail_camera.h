/*
 * Declares the rail feature, whose three commands go through a camera it does not own and must not
 * outlive.
 */
#pragma once

#include "model/camera_features/rail_camera.h"

class CameraPardex;

/// Rail travel through the Pardex controller.
class PardexRailCamera : public RailCamera
{
public:
    explicit PardexRailCamera(CameraPardex &camera);

    QCoro::Task<> forward() override;
    QCoro::Task<> backward() override;
    QCoro::Task<> stop() override;

private:
    CameraPardex &m_camera;
};
