#pragma once

/// Options turned off ("no") on the player that only proves libmpv works: no user configuration,
/// and none of the built-in scripts (each a Lua thread of its own) that cost four times the rest.
inline constexpr const char *kMpvCheckOptionsOff[] = {"config", "load-scripts", "ytdl", "osc",
    "load-stats-overlay", "load-osd-console", "load-auto-profiles", "input-default-bindings"};
