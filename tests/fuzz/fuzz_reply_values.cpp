// A camera server's reply values and MAC addresses: any body gives a trimmed value, and a MAC in
// its compared form holds only upper-case ASCII letters and digits.
#include "utils/mac_address.h"
#include "utils/reply_value.h"

#include "fuzz_support.h"

namespace {
bool comparable(const QString &mac)
{
    for (const QChar c : mac) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const QString value = replyValue(body);
    FUZZ_ASSERT(value == value.trimmed());
    const QString mac = macAddressValue(body);
    FUZZ_ASSERT(comparable(mac));
    const QString normalised = normalisedMac(QString::fromUtf8(body));
    FUZZ_ASSERT(comparable(normalised));
    FUZZ_ASSERT(normalisedMac(normalised) == normalised);
    return 0;
}
