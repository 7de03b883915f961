#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace sim {

/// One frame read from a command connection: what it asks, or why it cannot be decoded.
struct DecodedFrame
{
    enum class Family { Control, Serial, Bad };

    QByteArray bytes;
    Family family = Family::Bad;
    QString address; // as sent, in hex: "FF", "FF FF", "02", "F0"
    int cameraNumber = 0; // 0: the video switch (address F0) or unknown
    QString command; // the client's operation name: "on", "panLeft", "goToPreset", ...
    int argument = -1; // the preset, or the camera the switch selects
    int speed = -1; // pan/tilt speed of serial frames
    QString error; // why a Bad frame is bad

    bool ok() const { return family != Family::Bad; }
    QString hex() const;
    QJsonObject toJson() const;
};

/// Splits the bytes of a command connection into control and serial frames and decodes them.
/// The address of camera 1 in control frames depends on the server's firmware version.
class FrameDecoder
{
public:
    explicit FrameDecoder(const QString &firmwareVersion);

    /// Frames completed by these bytes; an incomplete frame stays pending.
    QList<DecodedFrame> feed(const QByteArray &bytes);
    /// Whatever is pending, as bad frames (the connection closed or went quiet).
    QList<DecodedFrame> flush();
    bool hasPending() const { return !m_buffer.isEmpty(); }

    /// Decodes the seven bytes of a serial frame (no trailer). Pardex controllers pass on frames
    /// without checking the sum, and their heads pan the other way round.
    static DecodedFrame decodeSerial(const QByteArray &seven, bool verifyChecksum, bool pardexHead);
    /// Whether the serial command is written with a trailing 00 (eight bytes).
    static bool serialHasTrailer(const QString &command);
    /// Decodes one control frame on its own.
    DecodedFrame decodeControl(const QByteArray &frame) const;

private:
    enum class Step { Frame, NeedMore, Nothing };
    Step next(bool final, DecodedFrame *frame);

    QString m_firmware;
    QByteArray m_buffer;
};

} // namespace sim
