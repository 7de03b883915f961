#pragma once

#include <algorithm>
#include <iterator>
#include <limits>

/// The wait before reopening a lost stream or connection: soon at first, then less and less often
/// (1, 2, 4, 8, then every 15 seconds), as a camera or server comes back on its own time.
inline int reconnectDelayMs(int attempt)
{
    static constexpr int kDelaysMs[] = {1000, 2000, 4000, 8000, 15000};
    return kDelaysMs[std::clamp<int>(attempt, 0, int(std::size(kDelaysMs)) - 1)];
}

/// The slowest of those waits: for what a retry is not expected to mend, yet may be mended on the
/// other side (a stream refused by its server).
inline int slowestReconnectDelayMs()
{
    return reconnectDelayMs(std::numeric_limits<int>::max());
}
