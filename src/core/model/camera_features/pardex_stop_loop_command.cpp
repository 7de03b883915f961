#include "model/camera_features/pardex_stop_loop_command.h"

#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_pardex.h"

PardexStopLoopCommand::PardexStopLoopCommand(CameraPardex &camera,
                                             QList<Commands> blacklistedCommands)
    : StopLoopCommand(std::move(blacklistedCommands))
    , m_camera(camera)
{
}

QCoro::Task<> PardexStopLoopCommand::stopCommandLoop()
{
    throw OrvantoError(QStringLiteral("PardexStopLoopCommand.stopCommandLoop not implemented"));
    co_return;
}
