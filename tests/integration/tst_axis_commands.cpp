// Command frames of the Axis-hosted models as the simulated video server receives them.
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/axis_grendo_light_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/socket_io.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QTcpServer>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>

using Operation = std::function<QCoro::Task<>(Camera &)>;

namespace {

// Maps the operation text of a bytesReceived row to the call it makes. Rows can then carry plain
// strings, while the callable is looked up only when the row runs. Each entry asks the camera for
// one feature interface and uses the result unchecked, so a row must pair an operation with a
// model that offers that feature.
const std::map<QString, Operation> &operations()
{
    // Built once on the first call and shared by the rows after it. A new row with an operation
    // text that has no key here ends in the std::out_of_range of at().
    static const std::map<QString, Operation> all{
        {QStringLiteral("on"), [](Camera &c) { return c.as<OnOffCamera>()->on(); }},
        {QStringLiteral("off"), [](Camera &c) { return c.as<OnOffCamera>()->off(); }},
        {QStringLiteral("forward"), [](Camera &c) { return c.as<RailCamera>()->forward(); }},
        {QStringLiteral("backward"), [](Camera &c) { return c.as<RailCamera>()->backward(); }},
        {QStringLiteral("stop"), [](Camera &c) { return c.as<RailCamera>()->stop(); }},
        {QStringLiteral("panLeft"), [](Camera &c) { return c.as<JoystickCamera>()->panLeft(); }},
        {QStringLiteral("panRight"), [](Camera &c) { return c.as<JoystickCamera>()->panRight(); }},
        {QStringLiteral("tiltUp"), [](Camera &c) { return c.as<JoystickCamera>()->tiltUp(); }},
        {QStringLiteral("tiltDown"), [](Camera &c) { return c.as<JoystickCamera>()->tiltDown(); }},
        {QStringLiteral("zoomPlus"), [](Camera &c) { return c.as<ZoomableCamera>()->zoomPlus(); }},
        {QStringLiteral("zoomMinus"),
            [](Camera &c) { return c.as<ZoomableCamera>()->zoomMinus(); }},
        {QStringLiteral("auto"), [](Camera &c) { return c.as<AutoCamera>()->autoMode(); }},
        {QStringLiteral("lightOn"), [](Camera &c) { return c.as<LightCamera>()->lightOn(); }},
        {QStringLiteral("lightOff"), [](Camera &c) { return c.as<LightCamera>()->lightOff(); }},
        {QStringLiteral("stopCommandLoop"),
            [](Camera &c) { return c.as<StopLoopCommand>()->stopCommandLoop(); }},
        {QStringLiteral("goToPreset(3)"),
            [](Camera &c) { return c.as<PresetsCamera>()->goToPreset(3); }},
        {QStringLiteral("goToPreset(6)"),
            [](Camera &c) { return c.as<PresetsCamera>()->goToPreset(6); }},
        {QStringLiteral("setPreset(0)"),
            [](Camera &c) { return c.as<PresetsCamera>()->setPreset(0); }},
    };
    return all;
}

sim::ServerConfig server(const QString &id, int index, const QString &firmware)
{
    sim::ServerConfig s;
    s.id = id;
    s.firmwareVersion = firmware;
    // Pads the decimal index with a zero to two digits, so the last MAC group stays two characters
    // wide for indexes 1 to 99.
    s.mac = QStringLiteral("00:40:8C:20:00:%1").arg(index, 2, 10, QLatin1Char('0'));
    s.lanAddress = QStringLiteral("127.0.31.%1").arg(index);
    s.wanAddress = QStringLiteral("127.0.32.%1").arg(index);
    return s;
}

// Two servers: firmware 5.02 (two-byte address for camera 1) and 5.40 (one byte).
sim::Scenario scenario()
{
    sim::AccountConfig account;
    account.login = QStringLiteral("frames");
    account.password = QStringLiteral("frames-password");
    account.customerId = QStringLiteral("9");
    account.cameraLogin = QStringLiteral("viewer");
    account.cameraPassword = QStringLiteral("viewer-password");
    account.cookieName = QStringLiteral("session");
    account.cookieValue = QStringLiteral("frames");
    account.servers = {server(QStringLiteral("old"), 1, QStringLiteral("5.02")),
        server(QStringLiteral("new"), 2, QStringLiteral("5.40"))};
    // Runs on across both servers, so titles stay unique: Camera 1 to 4 belong to "old" and Camera
    // 5 to 8 to "new".
    int title = 0;
    for (const QString &id : {QStringLiteral("old"), QStringLiteral("new")}) {
        // Both servers get the numbers 1 to 4, because the rows address cameras over that whole
        // range and "off" sends a frame to each of the four.
        for (int number = 1; number <= 4; ++number) {
            sim::CameraConfig camera;
            camera.title = QStringLiteral("Camera %1").arg(++title);
            // A bench head that no model names takes every command: these tests check the
            // bytes each model sends, whatever the site says is behind the server.
            camera.type = QStringLiteral("Bench");
            camera.serverId = id;
            camera.cameraNumber = number;
            account.cameras.append(camera);
        }
    }
    sim::Scenario result;
    result.accounts = {account};
    return result;
}

} // namespace

// Each test builds a camera with connectedCamera, runs feature commands on it and reads back
// through receivedHex what the server recorded. The simulator is shared by the whole class, so a
// test sees only its own traffic because init clears the event list, and a test that sets a fault
// has to lift it itself.
class TestAxisCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void bytesReceived_data();
    void bytesReceived();
    void firmwareAbsentOrMalformed();
    void burstArrivesInOrder();
    void connectFailureKeepsEarlierSocket();
    void replacedSocketIsClosedAfterItsBytes();
    void closedConnectionFailsTheCommand();
    void aDroppedConnectionIsOpenedAgain();

private:
    // The firmware is a separate argument, not read from the scenario, so that a test can give the
    // model a missing or malformed version while the server stays the same.
    std::shared_ptr<Camera> connectedCamera(const QString &type, const QString &serverId,
        int cameraNumber, std::optional<QString> firmware);
    QString receivedHex(const QString &serverId) const;

    // Started once in initTestCase and kept for all tests; its events and faults are therefore
    // state that carries over from one test to the next.
    std::unique_ptr<sim::Simulator> m_simulator;
};

void TestAxisCommands::initTestCase()
{
    m_simulator = std::make_unique<sim::Simulator>(scenario());
    // Switched off before start, since these tests look at command connections only.
    m_simulator->setRtspEnabled(false);
    QString error;
    // A failure here makes Qt Test skip the test functions, so they may use m_simulator without
    // checking it.
    QVERIFY2(m_simulator->start(&error), qPrintable(error));
}

// Qt Test calls this before every test function and also before every data row, so each row of
// bytesReceived starts with an empty event list.
void TestAxisCommands::init()
{
    // Connections of the previous test close as their cameras go.
    QTest::qWait(50);
    // Has to come after the wait. Cleared earlier, the late "closed" events of the previous camera
    // would land in the next test, and replacedSocketIsClosedAfterItsBytes, which expects exactly
    // one, would count them.
    m_simulator->clearEvents();
}

// Builds a camera of the given model, hands it the firmware version and returns once the command
// socket is connected to the LAN address. A failed connection throws out of here, so a returned
// camera has had a working socket.
std::shared_ptr<Camera> TestAxisCommands::connectedCamera(
    const QString &type, const QString &serverId, int cameraNumber, std::optional<QString> firmware)
{
    auto camera = simfixture::cameraOnServer(m_simulator->scenario(), type, serverId, cameraNumber);
    auto *axis = camera->as<CameraAxis>();
    // The model forms the address of camera 1 from this value: "5.02" gives FF FF and "5.40" gives
    // a single FF.
    axis->setAxisServerFirmwareVersion(firmware);
    runTask(axis->initSocket(camera->lan(), camera->commandPort()));
    return camera;
}

// Joins the frames one server has recorded since the last clearEvents, in the order of the events.
// Frame borders are lost in the result, so a command that sends two frames is compared as one
// string. With nothing received the result is empty.
QString TestAxisCommands::receivedHex(const QString &serverId) const
{
    QStringList frames;
    for (const QJsonObject &event : m_simulator->events(QStringLiteral("frame"))) {
        // The event list covers both servers, so frames of the other one must be left out.
        if (event.value(QStringLiteral("server")).toString() == serverId)
            frames << event.value(QStringLiteral("hex")).toString();
    }
    return frames.join(QLatin1Char(' '));
}

// Each row names a model, a server (and through it the firmware), a camera number, a key of
// operations() and the exact bytes expected. The bytes are upper-case hex with single spaces, as
// receivedHex returns them; another spelling would fail the string comparison.
void TestAxisCommands::bytesReceived_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<int>("cameraNumber");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("bytes");

    const auto row = [](const char *name, const char *type, const char *serverId, int number,
                         const char *operation, const char *bytes) {
        QTest::newRow(name) << QString::fromLatin1(type) << QString::fromLatin1(serverId) << number
                            << QString::fromLatin1(operation) << QString::fromLatin1(bytes);
    };
    // clang-format off
    row("forward, camera 1, 5.02", "Grendo", "old", 1, "forward", "01 02 FF FF 44 04 03");
    // Same command as the row above on the newer firmware: the address of camera 1 shrinks from FF
    // FF to FF and the rest stays.
    row("forward, camera 1, 5.40", "Grendo", "new", 1, "forward", "01 02 FF 44 04 03");
    // Only camera 1 has the special address. Camera 3 is sent as its own number, 03, even on
    // firmware 5.02.
    row("backward, camera 3, 5.02", "Grendo", "old", 3, "backward", "01 02 03 42 04 03");
    row("stop, camera 1, 5.02", "Grendo", "old", 1, "stop", "01 02 FF FF 45 04 03");
    row("Merrow panLeft, camera 2", "Merrow", "new", 2, "panLeft", "01 02 02 48 04 03");
    row("Merrow panRight, camera 1, 5.40", "Merrow", "new", 1, "panRight", "01 02 FF 49 04 03");
    row("Merrow tiltUp, camera 1, 5.02", "Merrow", "old", 1, "tiltUp", "01 02 FF FF 47 04 03");
    row("Merrow tiltDown, camera 4", "Merrow", "old", 4, "tiltDown", "01 02 04 4A 04 03");
    row("Merrow zoomPlus, camera 1, 5.40", "Merrow", "new", 1, "zoomPlus", "01 02 FF 4C 04 03");
    row("Merrow zoomMinus, camera 1, 5.02", "Merrow", "old", 1, "zoomMinus", "01 02 FF FF 4B 04 03");
    row("auto, camera 3", "Merrow", "new", 3, "auto", "01 02 03 4D 04 03");
    // On and off both send 4E, as this row and the next one show, so the frame itself does not say
    // which state is wanted.
    row("Grendo lightOn toggles", "Grendo", "new", 1, "lightOn", "01 02 FF 4E 04 03");
    row("Grendo lightOff toggles", "Korvel", "old", 2, "lightOff", "01 02 02 4E 04 03");
    // "on" sends two frames: first F0 with the camera number, 01 02 F0 03 04 03, then 41 to the
    // camera's address, 01 02 03 41 04 03. In the first frame camera 1 is 01 on both firmwares;
    // only the second frame uses FF FF or FF.
    row("on, camera 3", "TARSEL", "old", 3, "on", "01 02 F0 03 04 03 01 02 03 41 04 03");
    row("on, camera 1, 5.02", "TARSEL", "old", 1, "on", "01 02 F0 01 04 03 01 02 FF FF 41 04 03");
    row("on, camera 1, 5.40", "TARSEL", "new", 1, "on", "01 02 F0 01 04 03 01 02 FF 41 04 03");
    // "off" ignores which camera it was called on: it sends 43 to cameras 1, 2, 3 and 4 and then
    // to F0, five frames in that order. Here the call comes from camera 3, and camera 1 still gets
    // the two-byte address of 5.02.
    row("off, camera 3, 5.02", "TARSEL", "old", 3, "off",
        "01 02 FF FF 43 04 03 01 02 02 43 04 03 01 02 03 43 04 03 01 02 04 43 04 03 01 02 F0 43 04 03");
    row("off, camera 2, 5.40", "Sellic", "new", 2, "off",
        "01 02 FF 43 04 03 01 02 02 43 04 03 01 02 03 43 04 03 01 02 04 43 04 03 01 02 F0 43 04 03");
    // In the seven-byte frames the last byte is the sum of the five after FF, in hex: 01 + 00 + 02
    // + 19 + 00 = 1C. A change to one of those bytes in a row has to be carried into the sum.
    row("Vorel panRight, camera 1", "Vorel", "new", 1, "panRight", "FF 01 00 02 19 00 1C");
    // Some of these commands are followed by one more 00 after the sum, here 01 + 04 + 19 = 1E and
    // then 00. The comparison is exact, so the extra byte is part of what is expected.
    row("Vorel panLeft, camera 1", "Vorel", "old", 1, "panLeft", "FF 01 00 04 19 00 1E 00");
    // For tilt the 19 stands in the sixth byte, while for pan it stands in the fifth.
    row("Vorel tiltUp, camera 1", "Vorel", "old", 1, "tiltUp", "FF 01 00 08 00 19 22");
    row("Vorel tiltDown, camera 2", "Vorel", "new", 2, "tiltDown", "FF 02 00 10 00 19 2B");
    row("Vorel zoomPlus, camera 1", "QUIRO", "old", 1, "zoomPlus", "FF 01 00 20 00 00 21");
    row("Vorel zoomMinus, camera 1", "QUIRO", "new", 1, "zoomMinus", "FF 01 00 40 00 00 41 00");
    row("stopCommandLoop, camera 4", "Pellam", "new", 4, "stopCommandLoop", "FF 04 00 00 00 00 04 00");
    row("Pellam lightOn, camera 1", "Pellam", "old", 1, "lightOn", "FF 01 00 0B 00 01 0D 00");
    row("Pellam lightOff, camera 1", "PellamRail", "old", 1, "lightOff", "FF 01 00 0D 00 01 0F 00");
    // The preset number goes out unchanged in the sixth byte: 3 gives 03, and 01 + 07 + 03 = 0B.
    row("goToPreset(3), camera 1", "Vorel", "old", 1, "goToPreset(3)", "FF 01 00 07 00 03 0B");
    row("goToPreset(6), camera 1", "Vorel", "new", 1, "goToPreset(6)", "FF 01 00 07 00 06 0E");
    // Storing differs from recalling by 03 in place of 07. Preset 0 is a valid argument and is
    // sent as 00, so the sum is 02 + 03 = 05.
    row("setPreset(0), camera 2", "Pellam", "new", 2, "setPreset(0)", "FF 02 00 03 00 00 05");
    // The later feature wins: Tessil zooms the Vorel way and pans the Merrow way.
    row("Tessil zoomPlus is Vorel", "TESSIL", "new", 1, "zoomPlus", "FF 01 00 20 00 00 21");
    row("Tessil panLeft is Merrow", "TESSIL-R-HD", "new", 1, "panLeft", "01 02 FF 48 04 03");
    row("Tessil stop-loop is Vorel", "TESSIL-HD", "old", 2, "stopCommandLoop", "FF 02 00 00 00 00 02 00");
    // clang-format on
}

void TestAxisCommands::bytesReceived()
{
    QFETCH(QString, type);
    QFETCH(QString, serverId);
    QFETCH(int, cameraNumber);
    QFETCH(QString, operation);
    QFETCH(QString, bytes);

    // Taken from the scenario so that the model assumes the same version the server has.
    const QString firmware = m_simulator->scenario().server(serverId)->firmwareVersion;
    const auto camera = connectedCamera(type, serverId, cameraNumber, firmware);
    // Returning from runTask means the command has finished on the sending side; the server may
    // not have recorded the bytes yet, hence the retrying comparison that follows.
    runTask(operations().at(operation)(*camera));
    QTRY_COMPARE(receivedHex(serverId), bytes);
    // Nothing more follows.
    QTest::qWait(20);
    // The retrying comparison stops at the first match and would miss a frame sent too often, so
    // the same string is compared again after a pause.
    QCOMPARE(receivedHex(serverId), bytes);
}

// Runs the same commands with no version, with one that is no number at all and with one that has
// an empty part. The model must refuse what depends on the version and still send what does not.
void TestAxisCommands::firmwareAbsentOrMalformed()
{
    for (const std::optional<QString> &firmware :
        {std::optional<QString>{}, std::optional<QString>{QStringLiteral("abc")},
            std::optional<QString>{QStringLiteral("5..2")}}) {
        const auto camera
            = connectedCamera(QStringLiteral("TESSIL"), QStringLiteral("new"), 3, firmware);
        // Control frames fail before writing, also for a camera other than 1 and for off.
        QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(camera->as<JoystickCamera>()->panLeft()));
        // Of the commands that fail here, "off" could at most have sent part of its five frames;
        // the comparison further down shows that not even the first one went out.
        QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(camera->as<OnOffCamera>()->off()));
        if (firmware)
            QVERIFY_THROWS_EXCEPTION(FormatError, runTask(camera->as<OnOffCamera>()->on()));
        // Serial frames do not need the firmware.
        runTask(camera->as<ZoomableCamera>()->zoomPlus());
        // Being the whole record since the last clear, this also proves that the refused commands
        // wrote nothing, since their bytes would stand in front. The sum is 03 + 20 = 23.
        QTRY_COMPARE(receivedHex(QStringLiteral("new")), QStringLiteral("FF 03 00 20 00 00 23"));
        // Without this the frame of one round would still be in the record when the next round
        // compares.
        m_simulator->clearEvents();
    }
}

// Alternates two frame formats on one socket, 100 of each, without waiting in between. Both
// features must share one ordered output, because frames that overtook or split each other would
// change the joined string.
void TestAxisCommands::burstArrivesInOrder()
{
    const auto camera = connectedCamera(
        QStringLiteral("TESSIL"), QStringLiteral("old"), 2, QStringLiteral("5.02"));
    // Handed over while earlier flushes are pending, none waited for until the end.
    std::vector<QCoro::Task<>> tasks;
    QStringList expected;
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            // A QCoro task starts running when it is created, so the command is already under way
            // when push_back stores it. The vector keeps the tasks until they are waited for.
            tasks.push_back(camera->as<JoystickCamera>()->panLeft());
            expected << QStringLiteral("01 02 02 48 04 03");
        } else {
            tasks.push_back(camera->as<ZoomableCamera>()->zoomPlus());
            expected << QStringLiteral("FF 02 00 20 00 00 22");
        }
    }
    // Waiting for each task also brings up any error a command ended with; the tasks are moved
    // because they cannot be copied.
    for (auto &task : tasks)
        runTask(std::move(task));
    QTRY_COMPARE(receivedHex(QStringLiteral("old")), expected.join(QLatin1Char(' ')));
}

// initSocket may replace the socket only after the new connection stands. Both a refused
// connection and a refused address must leave the camera with the socket it had.
void TestAxisCommands::connectFailureKeepsEarlierSocket()
{
    const auto camera = connectedCamera(
        QStringLiteral("Grendo"), QStringLiteral("new"), 1, QStringLiteral("5.40"));
    auto *axis = camera->as<CameraAxis>();
    // Held here so that the comparisons below test for the same socket object, not merely for one
    // that works.
    const auto earlier = axis->socket();

    // A port where nobody listens.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Listening without a port number lets the system choose a free one, and closing the listener
    // gives a port that refuses connections.
    closed.close();
    QVERIFY_THROWS_EXCEPTION(
        TransportError, runTask(axis->initSocket(QStringLiteral("127.0.0.1"), port)));
    QCOMPARE(axis->socket(), earlier);

    // An address that is not a host refuses before connecting.
    QVERIFY_THROWS_EXCEPTION(
        OrvantoError, runTask(axis->initSocket(QStringLiteral("host/x"), port)));
    QCOMPARE(axis->socket(), earlier);

    // The earlier socket still works.
    runTask(camera->as<RailCamera>()->forward());
    QTRY_COMPARE(receivedHex(QStringLiteral("new")), QStringLiteral("01 02 FF 44 04 03"));
}

// Swaps the socket while a command is on its way. The bytes handed to the first socket must arrive
// before it is closed, and later commands must use the second.
void TestAxisCommands::replacedSocketIsClosedAfterItsBytes()
{
    const auto camera = connectedCamera(
        QStringLiteral("Vorel"), QStringLiteral("new"), 2, QStringLiteral("5.40"));
    auto *axis = camera->as<CameraAxis>();
    const sim::ServerConfig *config = m_simulator->scenario().server(QStringLiteral("new"));
    // Started before the swap and deliberately not waited for, so the frame belongs to the first
    // socket; waiting here would leave nothing pending when the socket is replaced.
    auto command = camera->as<JoystickCamera>()->panRight();
    // The WAN address leads to the same simulated server as the LAN address of the first
    // connection, so frames of both are recorded under "new".
    runTask(axis->initSocket(config->wanAddress, config->commandPort));
    runTask(std::move(command));

    // Counts closed command connections; each comparison adds 1 or 0. The server is not looked at,
    // which works because this test has a single camera.
    const auto closed = [this] {
        int count = 0;
        for (const QJsonObject &event : m_simulator->events(QStringLiteral("tcp")))
            count += event.value(QStringLiteral("event")).toString() == QStringLiteral("closed");
        return count;
    };
    QTRY_COMPARE(closed(), 1);
    // No retry is needed: once the close is recorded, the bytes sent before it must be there too.
    QCOMPARE(receivedHex(QStringLiteral("new")), QStringLiteral("FF 02 00 02 19 00 1D"));
    // The new one carries on.
    runTask(camera->as<JoystickCamera>()->panRight());
    // The record was not cleared, so the frame of the first socket stands in front of the
    // identical one of the second.
    QTRY_COMPARE(receivedHex(QStringLiteral("new")),
        QStringLiteral("FF 02 00 02 19 00 1D FF 02 00 02 19 00 1D"));
}

// A command on a lost connection must end in an error within a bounded time instead of waiting for
// the connection to return.
void TestAxisCommands::closedConnectionFailsTheCommand()
{
    const auto camera = connectedCamera(
        QStringLiteral("Grendo"), QStringLiteral("old"), 3, QStringLiteral("5.02"));
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::CloseCommandSocket;
    m_simulator->setServerFault(QStringLiteral("old"), fault);
    const auto socket = camera->as<CameraAxis>()->socket();
    QTRY_VERIFY(!socket->isConnected());
    // Lifted before the command is sent, so the failure below comes from the socket already being
    // down. It also keeps the fault from reaching the next test.
    m_simulator->clearFaults();

    QElapsedTimer clock;
    clock.start();
    // The frame is given up, and says so.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("^Command frame dropped after its retry: ")));
    QVERIFY_THROWS_EXCEPTION(TransportError, runTask(camera->as<RailCamera>()->stop()));
    // One retry after 100 ms, then the failure.
    QVERIFY(clock.elapsed() >= 90);
    // The lower bound proves that the retry delay was kept, with 10 ms of slack for the timer; the
    // upper one shows that the command did not go on waiting after that single retry.
    QVERIFY(clock.elapsed() < 2000);
}

// In contrast to the previous test, this one gives the socket time to come back. It checks that
// the socket reconnects by itself, without initSocket being called again.
void TestAxisCommands::aDroppedConnectionIsOpenedAgain()
{
    const auto camera = connectedCamera(
        QStringLiteral("Grendo"), QStringLiteral("old"), 3, QStringLiteral("5.02"));
    const auto socket = camera->as<CameraAxis>()->socket();
    // Counts connections the server has accepted since the last clearEvents.
    const auto connections = [this] {
        int count = 0;
        for (const QJsonObject &event : m_simulator->events(QStringLiteral("tcp")))
            count += event.value(QStringLiteral("event")).toString() == QStringLiteral("connected");
        return count;
    };
    // A restart: the server drops the connection and refuses the first attempt to open it again.
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::CloseCommandSocket;
    // Drops the record of the first connection, so that a count of 1 below can only mean a new
    // attempt.
    m_simulator->clearEvents();
    m_simulator->setServerFault(QStringLiteral("old"), fault);
    QTRY_VERIFY(!socket->isConnected());
    // The fault is still set at this point, so this attempt is dropped as well. Lifting the fault
    // only afterwards makes sure that a failed attempt is followed by another.
    QTRY_VERIFY_WITH_TIMEOUT(connections() >= 1, 5000);
    m_simulator->clearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(socket->isConnected(), 10000);
    // The same object is connected again, so whoever holds a pointer to the socket can keep using
    // it.
    QCOMPARE(camera->as<CameraAxis>()->socket(), socket);

    // Commands go through again, on the same camera, without opening its view again.
    m_simulator->clearEvents();
    runTask(camera->as<RailCamera>()->stop());
    // Only the arrival matters here; the exact bytes are the concern of bytesReceived.
    QTRY_VERIFY(!receivedHex(QStringLiteral("old")).isEmpty());
}

ORVANTO_TEST_MAIN(TestAxisCommands)

#include "tst_axis_commands.moc"
