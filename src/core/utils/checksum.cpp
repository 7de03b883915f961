/*
 * Sums frame bytes, masking each step: 250 then 10 gives 4.
 */
#include "utils/checksum.h"

int ChecksumService::generate(const QList<int> &bytes)
{
    int sum = 0;
    for (const int byte : bytes)
        sum = (sum + byte) & 0xFF;
    return sum;
}
