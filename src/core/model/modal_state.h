#pragma once

#include <optional>

/// Whether the settings sheet of the camera view is shown.
struct ModalState
{
    bool isSettingsOpen = false;

    /// A new state in which each given field replaces the old one.
    ModalState copyWith(std::optional<bool> isSettingsOpen = std::nullopt) const
    {
        return ModalState{isSettingsOpen.value_or(this->isSettingsOpen)};
    }
};
