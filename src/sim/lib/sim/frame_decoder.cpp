/*
 * Cuts a byte stream into frames and says what each one asks, or why it is bad. feed() and flush()
 * append to or drain one shared buffer through next(), which finds the frame boundaries and hands
 * whole frames to decodeControl() or decodeSerial(). Undecodable bytes come out as Bad frames
 * instead of being dropped, so the results joined together give back the input in order. Bytes
 * that may still grow into a frame wait in the buffer until more arrive or flush() forces them
 * out.
 */
#include "sim/frame_decoder.h"

#include "sim/firmware_version.h"

namespace sim {

namespace {

QString controlCommand(quint8 byte)
{
    switch (byte) {
    case 0x41:
        return QStringLiteral("on");
    case 0x42:
        return QStringLiteral("backward");
    case 0x43:
        return QStringLiteral("off");
    case 0x44:
        return QStringLiteral("forward");
    case 0x45:
        return QStringLiteral("stop");
    case 0x47:
        return QStringLiteral("tiltUp");
    case 0x48:
        return QStringLiteral("panLeft");
    case 0x49:
        return QStringLiteral("panRight");
    case 0x4A:
        return QStringLiteral("tiltDown");
    case 0x4B:
        return QStringLiteral("zoomMinus");
    case 0x4C:
        return QStringLiteral("zoomPlus");
    case 0x4D:
        return QStringLiteral("auto");
    case 0x4E:
        return QStringLiteral("toggleLight");
    // An empty name marks an unknown byte; decodeControl() turns it into a Bad frame.
    default:
        return {};
    }
}

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

DecodedFrame bad(const QByteArray &bytes, const QString &error)
{
    DecodedFrame f;
    f.bytes = bytes;
    f.family = DecodedFrame::Family::Bad;
    f.error = error;
    return f;
}

quint8 at(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

} // namespace

QString DecodedFrame::hex() const
{
    return hexOf(bytes);
}

QJsonObject DecodedFrame::toJson() const
{
    QJsonObject json{{QStringLiteral("hex"), hex()}, {QStringLiteral("ok"), ok()}};
    if (!ok()) {
        json.insert(QStringLiteral("error"), error);
        return json;
    }
    json.insert(QStringLiteral("family"),
        family == Family::Control ? QStringLiteral("control") : QStringLiteral("serial"));
    json.insert(QStringLiteral("address"), address);
    json.insert(QStringLiteral("camera"), cameraNumber);
    json.insert(QStringLiteral("command"), command);
    // -1 means the command has no such value. The test is >= 0 because preset 0 is a real
    // argument.
    if (argument >= 0)
        json.insert(QStringLiteral("argument"), argument);
    if (speed >= 0)
        json.insert(QStringLiteral("speed"), speed);
    return json;
}

FrameDecoder::FrameDecoder(const QString &firmwareVersion)
    : m_firmware(firmwareVersion)
{
}

QList<DecodedFrame> FrameDecoder::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    QList<DecodedFrame> frames;
    DecodedFrame frame;
    while (next(false, &frame) == Step::Frame)
        frames.append(frame);
    return frames;
}

QList<DecodedFrame> FrameDecoder::flush()
{
    QList<DecodedFrame> frames;
    DecodedFrame frame;
    while (next(true, &frame) == Step::Frame)
        frames.append(frame);
    return frames;
}

// Takes at most one frame from the front of the buffer. Each Step::Frame result removes at least
// one byte, which is what ends the loops in feed() and flush(). With final set, nothing waits: an
// incomplete frame is returned as Bad.
FrameDecoder::Step FrameDecoder::next(bool final, DecodedFrame *frame)
{
    QByteArray &b = m_buffer;
    const qsizetype size = b.size();
    if (size == 0)
        return Step::Nothing;
    const auto take = [&](qsizetype n) {
        const QByteArray bytes = b.left(n);
        b.remove(0, n);
        return bytes;
    };
    const auto incomplete = [&](const QString &what) {
        if (!final)
            return Step::NeedMore;
        *frame = bad(take(size), QStringLiteral("incomplete %1").arg(what));
        return Step::Frame;
    };

    const quint8 first = at(b, 0);
    // A lone 01 at the end of the buffer counts as a possible start, since its 02 may come with
    // the next read.
    if (first == 0x01 && (size == 1 || at(b, 1) == 0x02)) {
        if (size < 6)
            return incomplete(QStringLiteral("control frame"));
        // The end bytes tell the two layouts apart: 01 02 FF 41 04 03 has one address byte, 01 02
        // FF FF 41 04 03 has two. The shorter layout is tried first, and without its end bytes a
        // seventh byte is needed to decide.
        if (at(b, 4) == 0x04 && at(b, 5) == 0x03) {
            *frame = decodeControl(take(6));
            return Step::Frame;
        }
        if (size < 7)
            return incomplete(QStringLiteral("control frame"));
        if (at(b, 5) == 0x04 && at(b, 6) == 0x03) {
            *frame = decodeControl(take(7));
            return Step::Frame;
        }
        // Neither layout fits. If end bytes begin before offset 16, all up to them is one bad
        // frame; otherwise just 01 02 is removed and the rest is scanned afresh, so a later good
        // frame is not lost.
        const qsizetype end = b.indexOf(QByteArray("\x04\x03", 2), 2);
        if (end >= 0 && end < 16)
            *frame = bad(take(end + 2), QStringLiteral("control frame of %1 bytes").arg(end + 2));
        else
            *frame = bad(take(2), QStringLiteral("control frame without the end bytes 04 03"));
        return Step::Frame;
    }
    if (first == 0xFF) {
        if (size < 7)
            return incomplete(QStringLiteral("serial frame"));
        // Decoded before anything is removed from the buffer, because the command decides whether
        // the frame has seven or eight bytes.
        DecodedFrame decoded = decodeSerial(b.left(7), true, false);
        // With exactly seven bytes, a good command without trailer is returned at once. A command
        // that needs the trailer, or a bad frame that may have one, waits for the eighth byte.
        if (size == 7 && !final && (!decoded.ok() || serialHasTrailer(decoded.command)))
            return Step::NeedMore;
        // No frame starts with 00, so a 00 here belongs to this frame. A bad frame takes it along,
        // or it would be reported again as stray bytes.
        const bool trailer = size > 7 && at(b, 7) == 0x00;
        if (!decoded.ok()) {
            *frame = bad(take(trailer ? 8 : 7), decoded.error);
            return Step::Frame;
        }
        if (serialHasTrailer(decoded.command)) {
            if (!trailer) {
                *frame = bad(
                    take(7), QStringLiteral("%1 without its trailing 00").arg(decoded.command));
                return Step::Frame;
            }
            decoded.bytes = take(8);
        } else {
            decoded.bytes = take(7);
        }
        *frame = decoded;
        return Step::Frame;
    }
    // Starting at 1 ensures progress. The run stops before FF, before 01 02, or before a 01 that
    // ends the buffer: 55 66 FF gives the bad bytes 55 66 and leaves FF waiting.
    qsizetype i = 1;
    while (i < size
        && !(at(b, i) == 0xFF || (at(b, i) == 0x01 && (i + 1 == size || at(b, i + 1) == 0x02))))
        ++i;
    *frame = bad(take(i), QStringLiteral("bytes that start no frame"));
    return Step::Frame;
}

// Expects the six or seven bytes of a frame whose start and end bytes next() has already checked;
// the length alone decides where the command byte is.
DecodedFrame FrameDecoder::decodeControl(const QByteArray &bytes) const
{
    DecodedFrame f;
    f.bytes = bytes;
    f.family = DecodedFrame::Family::Control;
    const bool twoBytes = bytes.size() == 7;
    const quint8 cmd = at(bytes, twoBytes ? 4 : 3);
    f.address = hexOf(bytes.mid(2, twoBytes ? 2 : 1));
    const quint8 address = at(bytes, 2);

    if (twoBytes && !(address == 0xFF && at(bytes, 3) == 0xFF))
        return bad(
            bytes, QStringLiteral("two address bytes %1 (only FF FF has two)").arg(f.address));
    // The firmware matters for camera 1 alone, so frames for cameras 2 to 4 and the switch decode
    // even when the version is empty or malformed. With 5.51 the address must be FF, with 5.02 it
    // must be FF FF.
    if (address == 0xFF) {
        const auto version = FirmwareVersion::parse(m_firmware);
        if (!version)
            return bad(bytes,
                QStringLiteral("firmware version \"%1\" gives no address rule").arg(m_firmware));
        if (version->singleByteCameraOne() && twoBytes)
            return bad(bytes,
                QStringLiteral("camera 1 is FF, not FF FF, with firmware %1").arg(m_firmware));
        if (!version->singleByteCameraOne() && !twoBytes)
            return bad(bytes,
                QStringLiteral("camera 1 is FF FF, not FF, with firmware %1").arg(m_firmware));
        f.cameraNumber = 1;
    } else if (address == 0xF0) {
        // The switch has its own small command set, so these branches return before the camera
        // commands are looked up: 1 to 4 select a camera and 43 is off.
        f.cameraNumber = 0;
        if (cmd >= 1 && cmd <= 4) {
            f.command = QStringLiteral("select");
            f.argument = cmd;
            return f;
        }
        if (cmd == 0x43) {
            f.command = QStringLiteral("off");
            return f;
        }
        return bad(bytes,
            QStringLiteral("the video switch (F0) does not take %1")
                .arg(hexOf(QByteArray(1, char(cmd)))));
    } else if (address >= 2 && address <= 4) {
        f.cameraNumber = address;
    } else if (address == 0x01) {
        return bad(bytes, QStringLiteral("camera 1 is addressed as FF, not 01"));
    } else {
        return bad(bytes, QStringLiteral("unknown address %1").arg(f.address));
    }
    f.command = controlCommand(cmd);
    if (f.command.isEmpty())
        return bad(
            bytes, QStringLiteral("unknown command byte %1").arg(hexOf(QByteArray(1, char(cmd)))));
    return f;
}

// Looks at the decoded name, so for pan the answer depends on the pardexHead value used in
// decoding. The names must match those set in decodeSerial().
bool FrameDecoder::serialHasTrailer(const QString &command)
{
    static const QStringList withTrailer{
        QStringLiteral("panLeft"),
        QStringLiteral("zoomMinus"),
        QStringLiteral("stopCommandLoop"),
        QStringLiteral("lightOn"),
        QStringLiteral("lightOff"),
    };
    return withTrailer.contains(command);
}

DecodedFrame FrameDecoder::decodeSerial(
    const QByteArray &seven, bool verifyChecksum, bool pardexHead)
{
    Q_ASSERT(seven.size() == 7 && at(seven, 0) == 0xFF);
    DecodedFrame f;
    f.bytes = seven;
    f.family = DecodedFrame::Family::Serial;
    const quint8 n = at(seven, 1), c1 = at(seven, 2), c2 = at(seven, 3), d1 = at(seven, 4),
                 d2 = at(seven, 5), sum = at(seven, 6);
    // The sum leaves out the leading FF and wraps at 256: for FF 01 00 04 20 00 the last byte must
    // be 25.
    const quint8 expected = quint8(n + c1 + c2 + d1 + d2);
    if (verifyChecksum && expected != sum)
        return bad(seven,
            QStringLiteral("checksum %1, expected %2")
                .arg(hexOf(QByteArray(1, char(sum))), hexOf(QByteArray(1, char(expected)))));
    if (n == 0)
        return bad(seven, QStringLiteral("camera address 00"));
    f.address = hexOf(QByteArray(1, char(n)));
    f.cameraNumber = n;
    if (c1 != 0x00)
        return bad(seven, QStringLiteral("unknown serial command %1").arg(hexOf(seven.mid(2, 4))));
    switch (c2) {
    case 0x02:
    case 0x04:
        if (d2 == 0x00 && d1 != 0x00) {
            // 04 is left and 02 is right, and pardexHead swaps the two.
            const bool left = (c2 == 0x04) != pardexHead;
            f.command = left ? QStringLiteral("panLeft") : QStringLiteral("panRight");
            f.speed = d1;
        }
        break;
    case 0x08:
    case 0x10:
        if (d1 == 0x00 && d2 != 0x00) {
            f.command = c2 == 0x08 ? QStringLiteral("tiltUp") : QStringLiteral("tiltDown");
            f.speed = d2;
        }
        break;
    case 0x20:
    case 0x40:
        if (d1 == 0x00 && d2 == 0x00)
            f.command = c2 == 0x20 ? QStringLiteral("zoomPlus") : QStringLiteral("zoomMinus");
        break;
    case 0x00:
        if (d1 == 0x00 && d2 == 0x00)
            f.command = QStringLiteral("stopCommandLoop");
        break;
    case 0x0B:
    case 0x0D:
        if (d1 == 0x00 && d2 == 0x01)
            f.command = c2 == 0x0B ? QStringLiteral("lightOn") : QStringLiteral("lightOff");
        break;
    case 0x07:
    case 0x03:
        if (d1 == 0x00) {
            f.command = c2 == 0x07 ? QStringLiteral("goToPreset") : QStringLiteral("setPreset");
            f.argument = d2;
        }
        break;
    default:
        break;
    }
    // Known codes with unexpected data bytes, such as a pan at speed 0, also leave the command
    // empty and end here.
    if (f.command.isEmpty())
        return bad(seven, QStringLiteral("unknown serial command %1").arg(hexOf(seven.mid(2, 4))));
    return f;
}

} // namespace sim
