#pragma once

#include "model/camera_features/camera_feature.h"
#include "model/camera_features/commands.h"

#include <QList>

#include <QCoro/QCoroTask>

/// Ends a held movement with one command.
class StopLoopCommand : public CameraFeature
{
public:
    virtual QCoro::Task<> stopCommandLoop() = 0;

    /// Held movements that are repeated instead of being ended by the stop command.
    const QList<Commands> &blacklistedCommands() const { return m_blacklistedCommands; }

protected:
    explicit StopLoopCommand(QList<Commands> blacklistedCommands)
        : m_blacklistedCommands(std::move(blacklistedCommands))
    {
    }

private:
    const QList<Commands> m_blacklistedCommands;
};
