#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <cstdint>

/// A semantic version read from a firmware text such as "5.02", "5.02.1" or "5.10-beta+7".
class Version
{
public:
    /// Digits and dots, then an optional "-" pre-release and "+" build tag. Up to three numbers
    /// count (leading zeros ignored, missing ones are 0). Throws FormatError when malformed.
    static Version parse(const QString &text);

    std::uint64_t major() const { return m_major; }
    std::uint64_t minor() const { return m_minor; }
    std::uint64_t patch() const { return m_patch; }

    /// By numbers, then a pre-release below the release; the build tag never counts.
    std::strong_ordering operator<=>(const Version &other) const;
    bool operator==(const Version &other) const { return (*this <=> other) == 0; }

private:
    std::uint64_t m_major = 0;
    std::uint64_t m_minor = 0;
    std::uint64_t m_patch = 0;
    QStringList m_preRelease;
};
