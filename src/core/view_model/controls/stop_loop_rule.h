#pragma once

#include "model/camera_features/commands.h"

#include <optional>

class Camera;

/// isStopLoopCommandFeature: true when one command keeps the camera moving until its
/// stopCommandLoop. Without a command: whether the camera is a StopLoopCommand camera at all; with
/// one: whether that command is not among the camera's blacklisted (repeated) commands.
bool isStopLoopCommandFeature(const Camera &camera, std::optional<Commands> command);
