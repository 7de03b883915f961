#pragma once

/// Options every player of ours turns off ("no"): no user configuration, and none of the built-in
/// scripts. libmpv loads its console, statistics and auto-profile scripts unless told not to, each
/// a Lua thread of its own that playback waits for.
inline constexpr const char *kMpvExtrasOff[] = {"config", "load-scripts", "ytdl", "osc",
    "load-stats-overlay", "load-osd-console", "load-auto-profiles", "input-default-bindings"};
