/*
 * Converts a quality to its position and name and back, using the enum value as the index into one
 * table of names.
 */
#include "model/video_quality.h"

#include <array>

namespace {
// Must keep the enum's order and length: medium has value 1 and kNames[1] is "medium".
constexpr std::array kNames{"low", "medium", "high", "extreme"};
}

int videoQualityPosition(VideoQuality quality)
{
    return static_cast<int>(quality);
}

QString toString(VideoQuality quality)
{
    return QLatin1String(kNames[static_cast<std::size_t>(quality)]);
}

std::optional<VideoQuality> videoQualityFromString(const QString &text)
{
    // The comparison is case-sensitive, so "High" matches nothing.
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (text == QLatin1String(kNames[i]))
            return static_cast<VideoQuality>(i);
    }
    return std::nullopt;
}
