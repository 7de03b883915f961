#pragma once

#include "model/camera_features/stop_loop_command.h"

class CameraPardex;

/// Ends a held movement through the Pardex controller.
class PardexStopLoopCommand : public StopLoopCommand
{
public:
    PardexStopLoopCommand(CameraPardex &camera, QList<Commands> blacklistedCommands = {});

    QCoro::Task<> stopCommandLoop() override;

private:
    CameraPardex &m_camera;
};
