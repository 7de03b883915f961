/*
 * Tells from the camera's capability and its blacklist whether a command keeps running until it is
 * stopped.
 */
#include "view_model/controls/stop_loop_rule.h"

#include "model/camera/camera.h"
#include "model/camera_features/stop_loop_command.h"

bool isStopLoopCommandFeature(const Camera &camera, std::optional<Commands> command)
{
    const auto *stopLoop = camera.as<StopLoopCommand>();
    if (!stopLoop)
        return false;
    // Without a command the capability alone decides, and the blacklist is not read.
    return !command || !stopLoop->blacklistedCommands().contains(*command);
}
