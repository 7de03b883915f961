#pragma once

// The time a picture left the simulated camera, painted into the picture itself, so that a
// viewer's delay can be read off what its screen shows: a strip of 32 black and white blocks
// across the picture, 24 bits of the wall clock's milliseconds and 8 bits that check them.

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>

namespace sim::frameStamp {

constexpr int kBits = 32;
constexpr int kBlockWidth = 11; // of the 352-pixel-wide picture
constexpr int kTop = 80; // clear of the title at the top and the centre mark
constexpr int kHeight = 16;
constexpr quint32 kTimeMask = 0xffffff;

/// The wall clock's milliseconds, modulo 2^24 (4.6 hours): all a delay needs.
inline quint32 nowMs()
{
    using namespace std::chrono;
    return quint32(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() & kTimeMask);
}

/// The delay from `stampMs` to `seenMs`, both from nowMs().
inline quint32 elapsedMs(quint32 stampMs, quint32 seenMs)
{
    return (seenMs - stampMs) & kTimeMask;
}

inline quint32 checkOf(quint32 time)
{
    return ((time & 0xff) + ((time >> 8) & 0xff) + ((time >> 16) & 0xff)) ^ 0xa5;
}

/// Paints `time` into an 8-bit luma plane of a picture 352 pixels wide or more.
inline void paint(uchar *luma, int stride, quint32 time)
{
    const quint32 word = ((time & kTimeMask) << 8) | (checkOf(time) & 0xff);
    for (int row = kTop; row < kTop + kHeight; ++row) {
        uchar *line = luma + qsizetype(row) * stride;
        for (int bit = 0; bit < kBits; ++bit) {
            const uchar value = (word >> (kBits - 1 - bit)) & 1 ? 235 : 16;
            std::fill(line + bit * kBlockWidth, line + (bit + 1) * kBlockWidth, value);
        }
    }
}

/// The time read back from a shown picture: `isLight(x, y)` tells whether the picture is light
/// at that point of its own 352 × 288 coordinates. Nothing when the check fails (a picture
/// half drawn, covered or not stamped).
inline std::optional<quint32> read(const std::function<bool(double x, double y)> &isLight)
{
    quint32 word = 0;
    for (int bit = 0; bit < kBits; ++bit)
        word = (word << 1) | (isLight((bit + 0.5) * kBlockWidth, kTop + kHeight / 2.0) ? 1u : 0u);
    const quint32 time = word >> 8;
    if ((checkOf(time) & 0xff) != (word & 0xff))
        return std::nullopt;
    return time;
}

} // namespace sim::frameStamp
