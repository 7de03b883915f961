#pragma once

#include <QList>

/// The 8-bit additive checksum of serial frames.
class ChecksumService
{
public:
    /// The sum of the bytes modulo 256.
    static int generate(const QList<int> &bytes);
};
