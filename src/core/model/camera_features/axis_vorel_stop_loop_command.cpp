/*
 * Ends a held movement with a frame whose four values are all zero, so it names neither a
 * direction nor a speed.
 */
#include "model/camera_features/axis_vorel_stop_loop_command.h"

#include "model/camera_models/camera_axis.h"

AxisVorelStopLoopCommand::AxisVorelStopLoopCommand(
    CameraAxis &camera, QList<Commands> blacklistedCommands)
    : StopLoopCommand(std::move(blacklistedCommands))
    , m_camera(camera)
{
}

QCoro::Task<> AxisVorelStopLoopCommand::stopCommandLoop()
{
    return m_camera.sendSerialCommand(m_camera.serialFrame(0x00, 0x00, 0x00, 0x00, true));
}
