/*
 * Ends a held movement with one fixed command; the list of blacklisted movements goes to the base
 * class, which hands it out unchanged.
 */
#include "model/camera_features/pardex_stop_loop_command.h"

#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_pardex.h"

PardexStopLoopCommand::PardexStopLoopCommand(
    CameraPardex &camera, QList<Commands> blacklistedCommands)
    : StopLoopCommand(std::move(blacklistedCommands))
    , m_camera(camera)
{
}

QCoro::Task<> PardexStopLoopCommand::stopCommandLoop()
{
    co_await m_camera.requirePardexControl()->sendCommand(
        QStringLiteral("z&baud=19200n81&cmd=0xff010000000001"));
}
