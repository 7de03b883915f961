#pragma once

#include <array>

/// One of the seven stored positions of a camera, counted from 0.
struct Preset
{
    int index = 0;
};

/// The seven presets the presets sheet lists, in order.
inline constexpr std::array<Preset, 7> presetList{{{0}, {1}, {2}, {3}, {4}, {5}, {6}}};
