#pragma once

#include <QObject>
#include <QString>

#include <optional>

// Enums reach QML from a core namespace with Q_ENUM_NS; the app registers the namespace.
namespace VideoQualities {
Q_NAMESPACE
/// Stream quality steps; the position indexes the stream address tables and the quality slider.
enum class VideoQuality { low, medium, high, extreme };
Q_ENUM_NS(VideoQuality)
} // namespace VideoQualities
using VideoQualities::VideoQuality;

/// Used wherever no quality is stored.
inline constexpr VideoQuality defaultVideoQuality = VideoQuality::extreme;

/// Position 0 to 3.
int videoQualityPosition(VideoQuality quality);
/// The bare value name: "low", "medium", "high", "extreme".
QString toString(VideoQuality quality);
/// Exact value name; anything else gives no value.
std::optional<VideoQuality> videoQualityFromString(const QString &text);
