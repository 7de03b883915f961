#pragma once

#include "model/camera_features/stop_loop_command.h"

class CameraAxis;

/// Ends a held movement by a serial frame.
class AxisVorelStopLoopCommand : public StopLoopCommand
{
public:
    AxisVorelStopLoopCommand(CameraAxis &camera, QList<Commands> blacklistedCommands = {});

    QCoro::Task<> stopCommandLoop() override;

private:
    CameraAxis &m_camera;
};
