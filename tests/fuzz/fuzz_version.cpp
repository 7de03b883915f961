// The firmware version parser and its ordering: a strong order on whatever parses.
#include "exceptions/orvanto_error.h"
#include "utils/version.h"

#include "fuzz_support.h"

#include <optional>

namespace {
// Only an OrvantoError counts as a rejected text; another exception type escapes and ends the run
// as a crash.
std::optional<Version> parsed(const QByteArray &text)
{
    try {
        return Version::parse(QString::fromUtf8(text));
    } catch (const OrvantoError &) {
        return std::nullopt;
    }
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input "1.2", NUL, "1.3" gives "1.2", "1.3" and an empty third text.
    const QList<QByteArray> texts = fuzz::parts(fuzz::bytes(data, size), 3);
    const std::optional<Version> a = parsed(texts[0]);
    const std::optional<Version> b = parsed(texts[1]);
    const std::optional<Version> c = parsed(texts[2]);
    if (a) {
        FUZZ_ASSERT((*a <=> *a) == 0);
    }
    if (a && b) {
        // Comparing 0 with an ordering reverses it: if b is less than a, the right side is
        // greater.
        FUZZ_ASSERT((*a <=> *b) == (0 <=> (*b <=> *a)));
        FUZZ_ASSERT((*a == *b) == (*b == *a));
    }
    if (a && b && c && *a <= *b && *b <= *c) {
        FUZZ_ASSERT(*a <= *c);
    }
    return 0;
}
