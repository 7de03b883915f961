// The simulator's own reading of command-port frames, and their effect on a simulated camera.
#include "support/test_main.h"

#include "sim/frame_decoder.h"
#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QTcpSocket>

using namespace sim;

namespace {

/// Feeds and flushes in one go, as a connection that closes after these bytes.
QList<DecodedFrame> decodeAll(const QByteArray &bytes, const QString &firmwareVersion)
{
    FrameDecoder decoder(firmwareVersion);
    QList<DecodedFrame> frames = decoder.feed(bytes);
    // Bytes of an unfinished frame may still be waiting in the decoder. flush() marks the end of
    // the stream, so that a stump such as 01 02 FF 41 is reported as an error.
    frames += decoder.flush();
    return frames;
}

// Writes each frame as command@camera, with the argument in parentheses if there is one, for
// example goToPreset@1(3). The video switch appears as camera 0, as in select@0(3). A frame that
// failed becomes "bad: " and its error, which is the prefix that decodes() looks for.
QStringList summaries(const QList<DecodedFrame> &frames)
{
    QStringList result;
    for (const DecodedFrame &f : frames) {
        if (!f.ok()) {
            result << QStringLiteral("bad: ") + f.error;
            continue;
        }
        QString s = QStringLiteral("%1@%2").arg(f.command).arg(f.cameraNumber);
        // A negative argument means that the command has none. 0 is a real value and has to be
        // printed, as in setPreset@2(0).
        if (f.argument >= 0)
            s += QStringLiteral("(%1)").arg(f.argument);
        result << s;
    }
    return result;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

// Tests the frame decoder first by itself and then inside a running simulator. The decoder tests
// turn bytes into frames and compare them as short texts made by summaries(), once with the whole
// input and once byte by byte. The other two tests write frames to a command port and watch the
// camera state and the "frame" events, each with a simulator of its own, so no state passes
// between them.
class TestSimFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data();
    void decodes();
    void splitWritesDecodeAlike();
    void framesDriveTheCamera();
    void badFramesAndUnpoweredCamerasChangeNothing();
};

void TestSimFrames::decodes_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // "bad: ..." rows match by prefix of the error

    // Lets the table give bytes as spaced hex text and converts each cell to the type of its
    // column.
    const auto row
        = [](const char *name, const char *firmware, const char *bytes, QStringList expected) {
              QTest::newRow(name) << QString::fromLatin1(firmware) << hex(bytes) << expected;
          };
    // Address of camera 1 by firmware version.
    row("rail forward, camera 1, 5.02: two FF", "5.02", "01 02 FF FF 44 04 03", {"forward@1"});
    row("camera 1, 5.03: one FF", "5.03", "01 02 FF 44 04 03", {"forward@1"});
    row("camera 1, 5.10: one FF", "5.10", "01 02 FF 44 04 03", {"forward@1"});
    row("camera 1, 5.02.1: one FF", "5.02.1", "01 02 FF 44 04 03", {"forward@1"});
    row("camera 1, 6: one FF", "6", "01 02 FF 44 04 03", {"forward@1"});
    // Versions compare part by part as whole numbers, and those up to 5.02 take two FF. 5.2 equals
    // 5.02 because both second parts are 2, while 5.10 lies above it because 10 is greater than 2.
    // Read as a decimal, 5.2 would be greater than 5.03 and get the wrong address form.
    row("camera 1, 5.2: two FF", "5.2", "01 02 FF FF 44 04 03", {"forward@1"});
    row("camera 1, 4.99: two FF", "4.99", "01 02 FF FF 44 04 03", {"forward@1"});
    // The suffix does not lift the version above 5.02, whereas the further part in 5.02.1 does.
    row("camera 1, 5.02-beta: two FF", "5.02-beta", "01 02 FF FF 44 04 03", {"forward@1"});
    row("one FF where the firmware wants two", "5.02", "01 02 FF 44 04 03",
        {"bad: camera 1 is FF FF, not FF, with firmware 5.02"});
    // The expected list has a single entry, so the decoder must consume the whole seven-byte frame
    // with its error and not report the rest as stray bytes.
    row("two FF where the firmware wants one", "5.40", "01 02 FF FF 44 04 03",
        {"bad: camera 1 is FF, not FF FF, with firmware 5.40"});
    row("camera 1 addressed as 01", "5.40", "01 02 01 41 04 03",
        {"bad: camera 1 is addressed as FF"});
    // The firmware matters for the address of camera 1 alone. Other cameras are addressed by their
    // number, so even a version that cannot be parsed does no harm here, while the next row fails
    // for camera 1.
    row("camera 3 needs no firmware rule", "abc", "01 02 03 48 04 03", {"panLeft@3"});
    row("camera 1 with a malformed firmware", "5..2", "01 02 FF 48 04 03",
        {"bad: firmware version"});
    // Examples of the command set.
    row("panLeft, camera 2", "4.0", "01 02 02 48 04 03", {"panLeft@2"});
    row("stop, camera 1, 5.02", "5.02", "01 02 FF FF 45 04 03", {"stop@1"});
    row("zoomPlus, camera 1, 5.40", "5.40", "01 02 FF 4C 04 03", {"zoomPlus@1"});
    row("on, camera 3: switch then camera", "5.51", "01 02 F0 03 04 03 01 02 03 41 04 03",
        {"select@0(3)", "on@3"});
    row("on, camera 1, 5.51", "5.51", "01 02 F0 01 04 03 01 02 FF 41 04 03",
        {"select@0(1)", "on@1"});
    // Six bytes to select camera 1 on the switch and seven for the command, one more than in the
    // row above because of the second FF.
    row("on, camera 1, 5.02: 13 bytes", "5.02", "01 02 F0 01 04 03 01 02 FF FF 41 04 03",
        {"select@0(1)", "on@1"});
    // F0 addresses the video switch. The byte after it is either a camera number to select, as 01
    // above, or 43 for off; a movement such as 48 is refused further down.
    row("off, 5.02: cameras 1 to 4 and the switch", "5.02",
        "01 02 FF FF 43 04 03 01 02 02 43 04 03 01 02 03 43 04 03 01 02 04 43 04 03 01 02 F0 43 04 "
        "03",
        {"off@1", "off@2", "off@3", "off@4", "off@0"});
    // Covers 41 to 4E without 46, thirteen commands in all. The row after it shows that 46 is
    // unknown.
    row("every control command byte", "5.51",
        "01 02 02 41 04 03 01 02 02 42 04 03 01 02 02 43 04 03 01 02 02 44 04 03 01 02 02 45 04 03"
        " 01 02 02 47 04 03 01 02 02 48 04 03 01 02 02 49 04 03 01 02 02 4A 04 03 01 02 02 4B 04 03"
        " 01 02 02 4C 04 03 01 02 02 4D 04 03 01 02 02 4E 04 03",
        {"on@2", "backward@2", "off@2", "forward@2", "stop@2", "tiltUp@2", "panLeft@2",
            "panRight@2", "tiltDown@2", "zoomMinus@2", "zoomPlus@2", "auto@2", "toggleLight@2"});
    row("unknown command byte", "5.51", "01 02 02 46 04 03", {"bad: unknown command byte 46"});
    row("switch given a movement", "5.51", "01 02 F0 48 04 03", {"bad: the video switch"});
    row("control frame cut short", "5.51", "01 02 FF 41", {"bad: incomplete control frame"});
    // Serial frames.
    row("panRight, camera 1", "5.51", "FF 01 00 02 19 00 1C", {"panRight@1"});
    // The checksum is the sum of the five bytes after FF, modulo 256: 01 + 00 + 04 + 19 + 00 = 1E.
    // Some commands, such as this one, have an eighth byte 00 after it that belongs to the frame.
    row("panLeft, camera 1, with its 00", "5.51", "FF 01 00 04 19 00 1E 00", {"panLeft@1"});
    row("tiltUp, camera 1", "5.51", "FF 01 00 08 00 19 22", {"tiltUp@1"});
    row("tiltDown, camera 2", "5.51", "FF 02 00 10 00 19 2B", {"tiltDown@2"});
    row("zoomPlus, camera 1", "5.51", "FF 01 00 20 00 00 21", {"zoomPlus@1"});
    row("zoomMinus, camera 1, 8 bytes", "5.51", "FF 01 00 40 00 00 41 00", {"zoomMinus@1"});
    row("stopCommandLoop, camera 4", "5.51", "FF 04 00 00 00 00 04 00", {"stopCommandLoop@4"});
    row("lightOn, camera 1", "5.51", "FF 01 00 0B 00 01 0D 00", {"lightOn@1"});
    row("lightOff, camera 1", "5.51", "FF 01 00 0D 00 01 0F 00", {"lightOff@1"});
    row("goToPreset(3), camera 1", "5.51", "FF 01 00 07 00 03 0B", {"goToPreset@1(3)"});
    row("goToPreset(6), camera 1", "5.51", "FF 01 00 07 00 06 0E", {"goToPreset@1(6)"});
    row("setPreset(0), camera 2", "5.51", "FF 02 00 03 00 00 05", {"setPreset@2(0)"});
    // E6 + 00 + 02 + 19 + 00 is 101 in hex, of which 01 remains. E6 is also the address, 230 in
    // decimal.
    row("checksum wraps modulo 256", "5.51", "FF E6 00 02 19 00 01", {"panRight@230"});
    row("serial frames ignore the firmware", "abc", "FF 01 00 02 19 00 1C", {"panRight@1"});
    row("wrong checksum", "5.51", "FF 01 00 02 19 00 1D", {"bad: checksum 1D, expected 1C"});
    // The frame is complete up to its checksum, so the missing byte is noticed only when the
    // stream ends.
    row("eight-byte command without its 00", "5.51", "FF 01 00 40 00 00 41",
        {"bad: zoomMinus without its trailing 00"});
    // The opposite case: panRight ends after seven bytes, so the 00 is not part of it. The frame
    // still counts and the extra byte becomes an error of its own.
    row("seven-byte command with a stray 00", "5.51", "FF 01 00 02 19 00 1C 00",
        {"panRight@1", "bad: bytes that start no frame"});
    // The checksums in this row and the next are correct, so the command and the address are the
    // only possible causes of the errors.
    row("unknown serial command", "5.51", "FF 01 00 05 00 00 06", {"bad: unknown serial command"});
    row("serial address 00", "5.51", "FF 00 00 02 19 00 1B", {"bad: camera address 00"});
    // Both noise bytes are gathered into one error, and decoding resumes at the next frame start.
    row("noise, then a frame", "5.51", "13 37 01 02 02 41 04 03",
        {"bad: bytes that start no frame", "on@2"});
    // The 00 after the serial frame must be taken as its eighth byte; left over, it would add an
    // error between the second and third frames.
    row("control, serial and control back to back", "5.51",
        "01 02 02 41 04 03 FF 02 00 04 19 00 1F 00 01 02 02 45 04 03",
        {"on@2", "panLeft@2", "stop@2"});
}

void TestSimFrames::decodes()
{
    QFETCH(QString, firmware);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QStringList actual = summaries(decodeAll(bytes, firmware));
    // Checked before the loop, which indexes both lists with the same i. A difference in size ends
    // the test here.
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i].startsWith(QLatin1String("bad: ")))
            QVERIFY2(actual[i].startsWith(expected[i]), qPrintable(actual[i]));
        else
            QCOMPARE(actual[i], expected[i]);
    }
}

// TCP may cut a stream anywhere, so the decoder has to keep a partial frame between calls. The
// stream includes the two places where a cut is hardest: between the two FF of camera 1's address,
// and before the 00 that ends zoomMinus.
void TestSimFrames::splitWritesDecodeAlike()
{
    const QByteArray stream = hex(
        "01 02 F0 01 04 03 01 02 FF FF 41 04 03 FF 01 00 40 00 00 41 00 FF 01 00 07 00 03 0B");
    FrameDecoder decoder(QStringLiteral("5.02"));
    QList<DecodedFrame> frames;
    for (char byte : stream)
        frames += decoder.feed(QByteArray(1, byte));
    frames += decoder.flush();
    QCOMPARE(
        summaries(frames), (QStringList{"select@0(1)", "on@1", "zoomMinus@1", "goToPreset@1(3)"}));
}

void TestSimFrames::framesDriveTheCamera()
{
    Simulator simulator(demoScenario());
    simulator.setRtspEnabled(false);
    QVERIFY(simulator.start());
    const ServerConfig *p7304 = simulator.scenario().server(QStringLiteral("p7304"));
    QTcpSocket socket;
    socket.connectToHost(p7304->lanAddress, p7304->commandPort);
    QVERIFY(socket.waitForConnected(2000));

    // Camera 2 behind the P7304 (firmware 5.10): on, pan, store, pan, recall, rail, light.
    socket.write(hex("01 02 F0 02 04 03 01 02 02 41 04 03"));
    // Pan goes from 0 to 5 here and the next frame stores that as preset 1. The second pan then
    // leads to 10 and the zoom to 2, so the current position differs from the stored one before
    // the recall.
    socket.write(hex("FF 02 00 02 19 00 1D"));
    socket.write(hex("FF 02 00 03 00 01 06"));
    socket.write(hex("FF 02 00 02 19 00 1D"));
    socket.write(hex("FF 02 00 20 00 00 22"));
    socket.flush();
    QTRY_COMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->position.pan, 10);
    QCOMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->position.zoom, 2);
    QVERIFY(simulator.cameraState(QStringLiteral("Atelier B"))->power);
    // Only the addressed camera was switched on; its neighbour on the same server stays off.
    QVERIFY(!simulator.cameraState(QStringLiteral("Atelier A"))->power);

    socket.write(hex("FF 02 00 07 00 01 0A"));
    socket.write(hex("01 02 02 44 04 03"));
    socket.flush();
    QTRY_COMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->lastRecalledPreset, 1);
    // The recall restores the position as it was when the preset was stored: pan 5 and zoom 1, not
    // the later 10 and 2.
    QCOMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->position.pan, 5);
    QCOMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->position.zoom, 1);
    QCOMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->railDirection, 1);
    // The rail keeps moving while its direction is set, so the position is polled until it has
    // passed 50.
    QTRY_VERIFY(simulator.cameraState(QStringLiteral("Atelier B"))->position.rail > 50);

    socket.write(hex("01 02 02 45 04 03"));
    socket.flush();
    QTRY_COMPARE(simulator.cameraState(QStringLiteral("Atelier B"))->railDirection, 0);

    // The log starts with the frame that selected camera 2, which shows that a write with several
    // frames is recorded frame by frame.
    const QList<QJsonObject> frames = simulator.events(QStringLiteral("frame"));
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.first().value(QStringLiteral("hex")).toString(),
        QStringLiteral("01 02 F0 02 04 03"));
    QCOMPARE(frames.first().value(QStringLiteral("server")).toString(), QStringLiteral("p7304"));
}

void TestSimFrames::badFramesAndUnpoweredCamerasChangeNothing()
{
    Simulator simulator(demoScenario());
    simulator.setRtspEnabled(false);
    QVERIFY(simulator.start());
    const ServerConfig *korvel = simulator.scenario().server(QStringLiteral("korvel"));
    QTcpSocket socket;
    socket.connectToHost(korvel->wanAddress, korvel->commandPort);
    QVERIFY(socket.waitForConnected(2000));

    // Not yet on: the head does not move.
    socket.write(hex("01 02 FF 49 04 03"));
    // On with the two-byte address that firmware 5.51 does not take: still off, and a protocol
    // error.
    QTest::ignoreMessage(QtWarningMsg,
        "orvanto-sim: protocol error at korvel: camera 1 is FF, not FF FF, with firmware 5.51");
    socket.write(hex("01 02 F0 01 04 03 01 02 FF FF 41 04 03"));
    socket.flush();
    // One event each for the ignored pan, the switch selection and the faulty "on". Frames without
    // effect are logged too, so the count shows that all three have been processed before the
    // state is checked.
    QTRY_COMPARE(simulator.events(QStringLiteral("frame")).size(), 3);
    const QList<QJsonObject> frames = simulator.events(QStringLiteral("frame"));
    // A valid frame for a camera that is off is recorded as ignored, while the wrongly addressed
    // one is recorded with ok set to false.
    QCOMPARE(
        frames[0].value(QStringLiteral("ignored")).toString(), QStringLiteral("camera is off"));
    QCOMPARE(frames[2].value(QStringLiteral("ok")).toBool(), false);
    QCOMPARE(simulator.cameraState(QStringLiteral("Parking Nord"))->position.pan, 0);
    QVERIFY(!simulator.cameraState(QStringLiteral("Parking Nord"))->power);

    // Correct on, then the Grendo light toggles from its initial "on".
    QVERIFY(simulator.cameraState(QStringLiteral("Parking Nord"))->light);
    // Four frames: select, on, toggle light, panRight. The pan comes last, so once it reads 5 the
    // light has been toggled as well and can be checked without waiting.
    socket.write(hex("01 02 F0 01 04 03 01 02 FF 41 04 03 01 02 FF 4E 04 03 01 02 FF 49 04 03"));
    socket.flush();
    QTRY_COMPARE(simulator.cameraState(QStringLiteral("Parking Nord"))->position.pan, 5);
    QVERIFY(!simulator.cameraState(QStringLiteral("Parking Nord"))->light);
}

ORVANTO_TEST_MAIN(TestSimFrames)
#include "tst_sim_frames.moc"
