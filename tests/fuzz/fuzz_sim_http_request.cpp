// The simulator's HTTP request parser: requests read one after another from any bytes, each
// taking bytes off the buffer, none with a body over the limit; cut anywhere, the same requests.
#include "sim/http_message.h"

#include "fuzz_support.h"

namespace {
struct Outcome
{
    QList<QByteArray> bodies;
    sim::ParseResult last = sim::ParseResult::Incomplete;
};

Outcome parseAll(const QByteArray &stream, qsizetype cut)
{
    Outcome outcome;
    QByteArray buffer;
    for (qsizetype at = 0; at < stream.size(); at += cut) {
        buffer += stream.mid(at, cut);
        for (;;) {
            sim::HttpRequest request;
            const qsizetype before = buffer.size();
            outcome.last = sim::parseRequest(buffer, request);
            if (outcome.last != sim::ParseResult::Complete) {
                FUZZ_ASSERT(buffer.size() == before);
                if (outcome.last != sim::ParseResult::Incomplete)
                    return outcome;
                break;
            }
            FUZZ_ASSERT(buffer.size() < before);
            FUZZ_ASSERT(request.body.size() <= sim::kMaxBodyBytes);
            FUZZ_ASSERT(request.target.startsWith('/'));
            request.queryItem(QStringLiteral("a"));
            request.queryParts();
            outcome.bodies << request.body;
        }
    }
    return outcome;
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const Outcome whole = parseAll(stream, qMax<qsizetype>(stream.size(), 1));
    const Outcome pieces = parseAll(stream, 1 + data[0] % 16);
    // A request complete in the whole stream is complete when its bytes come in pieces too.
    if (whole.last == sim::ParseResult::Incomplete)
        FUZZ_ASSERT(pieces.bodies == whole.bodies);
    return 0;
}
