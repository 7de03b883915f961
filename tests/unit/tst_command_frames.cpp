/*
 * Checks the bytes and errors that camera commands produce, without any connection to a device.
 * Cameras are built through CameraFactory from a fixed record, and their CameraAxis part then
 * yields control and serial frames that are compared as hex text. The checksum and version tests
 * cover the two rules those frames rest on: the sum that closes a serial frame and the firmware
 * order that selects camera 1's control address. The last test runs commands to their end with no
 * socket opened and looks at how the failure surfaces.
 */
#include "support/run_task.h"
#include "support/test_main.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera_features/axis_grendo_light_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"
#include "utils/checksum.h"
#include "utils/version.h"

#include <QCoro/QCoroTask>

namespace {

// Builds a complete record in which only type and camera number vary, the two inputs the frame
// tests depend on. Designated initialisers must follow the declaration order of CameraRecord's
// fields.
CameraRecord record(const QString &type, std::int64_t cameraNumber)
{
    return {.title = QStringLiteral("Stable"),
        .type = type,
        .link = {},
        .lan = QStringLiteral("127.0.0.1"),
        .wan = QStringLiteral("127.0.0.2"),
        .mac = QStringLiteral("00408C1A2B3C"),
        .webPort = 80,
        .commandPort = 4001,
        .rtspPort = 554,
        .cameraNumber = cameraNumber,
        .relayType = QStringLiteral("CornActiv")};
}

QString hex(const QList<int> &bytes)
{
    QStringList parts;
    // The mask keeps the low eight bits and the padding gives two digits, so 10 becomes "0A" and
    // frames compare byte by byte.
    for (const int byte : bytes)
        parts << QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// Runs a task to its end on this thread's event loop and rethrows its failure.
template<typename T> T wait(QCoro::Task<T> task)
{
    // A QCoro task can be moved but not copied, hence the std::move here and in the callers that
    // hold one by name.
    return runTask(std::move(task));
}

} // namespace

class TestCommandFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksum();
    void versionOrder_data();
    void versionOrder();
    void malformedVersion_data();
    void malformedVersion();
    void controlAddress_data();
    void controlAddress();
    void serialFrames();
    void commandsNeedTheSocket();
};

void TestCommandFrames::checksum()
{
    QCOMPARE(ChecksumService::generate({1, 0, 7, 0, 1}), 0x09);
    QCOMPARE(ChecksumService::generate({2, 0, 3, 0, 6}), 0x0B);
    // The sum keeps only its low byte: 200 + 100 = 300, and 300 - 256 = 44, which is 0x2C.
    QCOMPARE(ChecksumService::generate({200, 100}), 0x2C);
    // This is the first list with 255 put in front: 264 wraps to 8 instead of 9. A leading FF
    // therefore changes the result, and serialFrames expects sums that leave it out.
    QCOMPARE(ChecksumService::generate({255, 1, 0, 7, 0, 1}), 8);
}

void TestCommandFrames::versionOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("order");
    // Parts compare as numbers, so 10 is above 02; the next row shows that a leading zero has no
    // weight.
    QTest::newRow("minor numerically") << QStringLiteral("5.10") << QStringLiteral("5.02") << 1;
    QTest::newRow("leading zeros") << QStringLiteral("5.02") << QStringLiteral("5.2") << 0;
    QTest::newRow("missing parts are zero") << QStringLiteral("6") << QStringLiteral("6.0.0") << 0;
    QTest::newRow("patch") << QStringLiteral("5.02.1") << QStringLiteral("5.02") << 1;
    QTest::newRow("fourth part ignored")
        << QStringLiteral("1.2.3.9") << QStringLiteral("1.2.3") << 0;
    QTest::newRow("pre-release below release")
        << QStringLiteral("5.02-beta") << QStringLiteral("5.02") << -1;
    // When all shared identifiers are equal, the version with fewer of them is the lower one.
    QTest::newRow("pre-release identifiers")
        << QStringLiteral("1.0.0-alpha") << QStringLiteral("1.0.0-alpha.1") << -1;
    // As text "2" would sort after "11"; identifiers made of digits must compare by value.
    QTest::newRow("numeric identifiers")
        << QStringLiteral("1.0.0-2") << QStringLiteral("1.0.0-11") << -1;
    QTest::newRow("numbers below words")
        << QStringLiteral("1.0.0-alpha.1") << QStringLiteral("1.0.0-alpha.beta") << -1;
    QTest::newRow("build ignored") << QStringLiteral("5.02+7") << QStringLiteral("5.02+8") << 0;
    QTest::newRow("major first") << QStringLiteral("4.99") << QStringLiteral("5.02") << -1;
}

void TestCommandFrames::versionOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);
    const auto result = Version::parse(left) <=> Version::parse(right);
    // Reduces the ordering object to -1, 0 or 1 so that it can be compared with the int column.
    QCOMPARE(result < 0 ? -1 : result > 0 ? 1 : 0, order);
}

void TestCommandFrames::malformedVersion_data()
{
    QTest::addColumn<QString>("text");
    // Missing parts are accepted elsewhere ("6"), but empty ones are not, nor are a prefix, a
    // trailing space or an underscore. The last entry has a twenty-digit major number, too large
    // for a 64-bit integer.
    for (const char *text : {"abc", "5..2", "", ".5", "5.", "5.02-", "5.02+", "v5.02", "5.02 ",
             "5.02-be_ta", "5.02-a..b", "99999999999999999999.1"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestCommandFrames::malformedVersion()
{
    QFETCH(QString, text);
    // Passes only if a FormatError is thrown; a normal return or an unrelated exception fails the
    // row.
    QVERIFY_THROWS_EXCEPTION(FormatError, Version::parse(text));
}

void TestCommandFrames::controlAddress_data()
{
    QTest::addColumn<int>("cameraNumber");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("railForward");
    // The two forms differ only in the address, a single FF or a doubled one, between the leading
    // 01 02 and the 44 passed by the test. Camera 1 gets the doubled form up to and including 5.02
    // and the single form above it, so 5.02.1 is already single while 5.02-beta, which sorts below
    // 5.02, is doubled.
    const QString one = QStringLiteral("01 02 FF 44 04 03");
    const QString two = QStringLiteral("01 02 FF FF 44 04 03");
    QTest::newRow("camera 1, 5.02") << 1 << QStringLiteral("5.02") << two;
    QTest::newRow("camera 1, 5.03") << 1 << QStringLiteral("5.03") << one;
    QTest::newRow("camera 1, 5.10") << 1 << QStringLiteral("5.10") << one;
    QTest::newRow("camera 1, 5.02.1") << 1 << QStringLiteral("5.02.1") << one;
    QTest::newRow("camera 1, 6") << 1 << QStringLiteral("6") << one;
    QTest::newRow("camera 1, 5.2") << 1 << QStringLiteral("5.2") << two;
    QTest::newRow("camera 1, 4.99") << 1 << QStringLiteral("4.99") << two;
    QTest::newRow("camera 1, 5.02-beta") << 1 << QStringLiteral("5.02-beta") << two;
    // Camera 3 is addressed by its own number on both sides of the 5.02 limit.
    QTest::newRow("camera 3, 4.99")
        << 3 << QStringLiteral("4.99") << QStringLiteral("01 02 03 44 04 03");
    QTest::newRow("camera 3, 5.40")
        << 3 << QStringLiteral("5.40") << QStringLiteral("01 02 03 44 04 03");
}

void TestCommandFrames::controlAddress()
{
    QFETCH(int, cameraNumber);
    QFETCH(QString, firmware);
    QFETCH(QString, railForward);
    const auto camera = CameraFactory::createCamera(record(QStringLiteral("Grendo"), cameraNumber));
    auto *axis = camera->as<CameraAxis>();
    // Has to come before controlAddress(), whose result for camera 1 depends on the firmware.
    axis->setAxisServerFirmwareVersion(firmware);
    QCOMPARE(hex(CameraAxis::controlFrame(axis->controlAddress(), 0x44)), railForward);
}

void TestCommandFrames::serialFrames()
{
    const auto one = CameraFactory::createCamera(record(QStringLiteral("Pellam"), 1));
    const auto *axis = one->as<CameraAxis>();
    // Camera 1 keeps its own number in serial frames, whatever the firmware.
    QCOMPARE(hex(axis->serialFrame(0x00, 0x02, 0x19, 0x00, false)),
        QStringLiteral("FF 01 00 02 19 00 1C"));
    // The last argument appends a 00 after the checksum. The sum itself is unaffected: 01 + 40 =
    // 41.
    QCOMPARE(hex(axis->serialFrame(0x00, 0x40, 0x00, 0x00, true)),
        QStringLiteral("FF 01 00 40 00 00 41 00"));
    QCOMPARE(
        hex(axis->serialFrame(0x00, 0x07, 0x00, 6, false)), QStringLiteral("FF 01 00 07 00 06 0E"));
    // The sum wraps: camera 255 with tiltDown.
    const auto high = CameraFactory::createCamera(record(QStringLiteral("Pellam"), 255));
    // Without the leading FF the bytes add up to FF + 10 + 19 = 296, and 296 - 256 = 40, which is
    // 0x28.
    QCOMPARE(hex(high->as<CameraAxis>()->serialFrame(0x00, 0x10, 0x00, 0x19, false)),
        QStringLiteral("FF FF 00 10 00 19 28"));
}

void TestCommandFrames::commandsNeedTheSocket()
{
    const auto camera = CameraFactory::createCamera(record(QStringLiteral("TESSIL"), 1));
    camera->as<CameraAxis>()->setAxisServerFirmwareVersion(QStringLiteral("5.40"));
    // Runs a command and hands back its error text. An empty string means no OrvantoError came,
    // which cannot match the expected message; other exceptions escape and fail the test.
    const auto socketError = [](QCoro::Task<> task) {
        try {
            wait(std::move(task));
        } catch (const OrvantoError &error) {
            return error.message();
        }
        return QString();
    };
    const QString message = QStringLiteral("Socket not initialized");
    QCOMPARE(socketError(camera->as<ZoomableCamera>()->zoomPlus()), message);
    QCOMPARE(socketError(camera->as<JoystickCamera>()->panLeft()), message);
    QCOMPARE(socketError(camera->as<OnOffCamera>()->off()), message);
    // Before the firmware is known, the socket is still what fails first.
    camera->as<CameraAxis>()->setAxisServerFirmwareVersion(std::nullopt);
    QCOMPARE(socketError(camera->as<OnOffCamera>()->on()), message);
    // The Grendo light never fails towards its caller: the failure only reaches the log.
    QTest::ignoreMessage(QtWarningMsg, "Socket not initialized");
    // Each ignoreMessage call covers one warning and must precede it, so lightOn and lightOff need
    // one each. QTest also fails the test if an announced warning never appears, which proves that
    // both failures were logged.
    QTest::ignoreMessage(QtWarningMsg, "Socket not initialized");
    // Called outside socketError on purpose: an exception that reached the caller would escape
    // from wait and fail the test.
    wait(camera->as<LightCamera>()->lightOn());
    wait(camera->as<LightCamera>()->lightOff());
}

ORVANTO_TEST_MAIN(TestCommandFrames)

#include "tst_command_frames.moc"
