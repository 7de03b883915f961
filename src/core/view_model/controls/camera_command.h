#pragma once

#include "model/camera/camera.h"

#include <QCoro/QCoroTask>

#include <memory>

/// Runs one of the camera's capability operations while holding the camera, so that a command
/// nobody waits for outlives the control that sent it.
template<typename Capability>
QCoro::Task<> cameraCommand(
    std::shared_ptr<Camera> camera, QCoro::Task<> (Capability::*operation)())
{
    co_await (camera->as<Capability>()->*operation)();
}
