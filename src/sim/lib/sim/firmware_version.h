#pragma once

#include <QString>

#include <optional>

namespace sim {

/// An Axis firmware version as the address rule of control frames compares it.
struct FirmwareVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    bool preRelease = false;

    /// "5.02" is 5.2.0; "5.02-beta" sorts below it; empty or malformed gives nothing.
    static std::optional<FirmwareVersion> parse(const QString &text);
    /// Whether camera 1 takes one address byte (firmware above 5.02) rather than two.
    bool singleByteCameraOne() const;
    int compare(const FirmwareVersion &other) const;
};

} // namespace sim
