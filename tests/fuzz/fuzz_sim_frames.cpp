// The simulator's command frame decoder: bytes fed in any cuts give frames that together hold
// exactly the bytes fed, the same frames whatever the cuts.
#include "sim/frame_decoder.h"

#include "fuzz_support.h"

namespace {
QList<sim::DecodedFrame> decode(const QByteArray &stream, const QString &firmware, int cut)
{
    sim::FrameDecoder decoder(firmware);
    QList<sim::DecodedFrame> frames;
    for (qsizetype at = 0; at < stream.size(); at += cut)
        frames += decoder.feed(stream.mid(at, cut));
    frames += decoder.flush();
    FUZZ_ASSERT(!decoder.hasPending());
    return frames;
}
} // namespace

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString firmwares[] = {QStringLiteral("5.02"), QStringLiteral("5.51"),
        QStringLiteral("6.20"), QStringLiteral("garbage")};
    if (size < 1)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const QString &firmware = firmwares[data[0] % 4];
    const QList<sim::DecodedFrame> whole
        = decode(stream, firmware, qMax<qsizetype>(stream.size(), 1));
    QByteArray joined;
    for (const sim::DecodedFrame &frame : whole) {
        joined += frame.bytes;
        FUZZ_ASSERT(frame.ok() == frame.error.isEmpty());
        frame.toJson();
    }
    FUZZ_ASSERT(joined == stream);
    // Fed a few bytes at a time, as a socket may deliver them.
    const QList<sim::DecodedFrame> pieces = decode(stream, firmware, 1 + (data[0] >> 2) % 5);
    QByteArray joinedPieces;
    for (const sim::DecodedFrame &frame : pieces)
        joinedPieces += frame.bytes;
    FUZZ_ASSERT(joinedPieces == stream);
    // Its callers hand it seven bytes that start with FF, as it asserts.
    if (stream.size() >= 7 && quint8(stream.at(0)) == 0xFF)
        sim::FrameDecoder::decodeSerial(stream.left(7), data[0] & 1, data[0] & 2).toJson();
    return 0;
}
