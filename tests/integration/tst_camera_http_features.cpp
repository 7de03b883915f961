// Relays, I/O-port lights and Pardex commands as the simulated servers receive them.
#include "support/run_task.h"
#include "support/test_main.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "model/camera_features/axis_relay_control.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "settings/settings.h"
#include "utils/task.h"

#include "sim/scenario.h"
#include "sim/simulator.h"
#include "support/sim_fixture.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <map>

namespace {

// Used for the camera login of the account and for the relay control, so both sides agree unless a
// test passes another password.
const QString kLogin = QStringLiteral("viewer");
const QString kPassword = QStringLiteral("viewer-password");

sim::ServerConfig server(const QString &id, int index, const QString &product)
{
    sim::ServerConfig s;
    s.id = id;
    s.productNumber = product;
    s.mac = QStringLiteral("00:40:8C:50:00:%1").arg(index, 2, 10, QLatin1Char('0'));
    s.lanAddress = QStringLiteral("127.0.51.%1").arg(index);
    s.wanAddress = QStringLiteral("127.0.52.%1").arg(index);
    return s;
}

sim::CameraConfig camera(const char *title, const char *type, const QString &serverId, int number)
{
    sim::CameraConfig c;
    c.title = QString::fromLatin1(title);
    c.type = QString::fromLatin1(type);
    c.serverId = serverId;
    c.cameraNumber = number;
    return c;
}

sim::Scenario scenario()
{
    sim::ServerConfig pardex = server(QStringLiteral("pardex"), 3, {});
    // Makes this server a Pardex controller, which takes its commands as HTTP posts; its product
    // number stays empty.
    pardex.kind = sim::ServerConfig::Kind::Pardex;
    sim::AccountConfig account;
    account.login = QStringLiteral("relays");
    account.password = QStringLiteral("relays-password");
    account.customerId = QStringLiteral("5");
    account.cameraLogin = kLogin;
    account.cameraPassword = kPassword;
    account.cookieName = QStringLiteral("session");
    account.cookieValue = QStringLiteral("relays");
    account.servers = {server(QStringLiteral("p7304"), 1, QStringLiteral("P7304")),
        server(QStringLiteral("single"), 2, QStringLiteral("P7214")), pardex};
    // The tests are not bound to this list: they build models such as TARSEL or FennorRail through
    // makeCamera, from a type, a server and a number.
    account.cameras = {camera("Vorel 1", "Vorel", QStringLiteral("p7304"), 1),
        camera("Vorel 2", "QUIRO", QStringLiteral("p7304"), 2),
        camera("Fennor", "Fennor", QStringLiteral("single"), 1),
        camera("Controller", "Pardex1", QStringLiteral("pardex"), 1)};
    sim::Scenario result;
    result.accounts = {account};
    return result;
}

} // namespace

// Axis tests build a camera with makeCamera, give it a relay control with attachRelayControl and
// then compare port states and the recorded queries. Pardex tests call init on the camera instead
// and look at the recorded posts. Several tests prove that nothing was sent by sending one known
// request afterwards and finding it first in the record.
class TestCameraHttpFeatures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void relays();
    void relayNeedsItsControl();
    void wrongCredentialsFailTheCheck();
    void ioPortLights_data();
    void ioPortLights();
    void vorelLightOnlyOnP7304();
    void pardexCommands_data();
    void pardexCommands();
    void pardexFailures();

private:
    std::shared_ptr<Camera> makeCamera(const QString &type, const QString &serverId, int number);
    // The password is an argument so that wrongCredentialsFailTheCheck can attach a control the
    // server refuses.
    void attachRelayControl(Camera &camera, const QString &serverId, const QString &password);
    QStringList httpQueries(const QString &serverId) const
    {
        return simfixture::httpQueries(*m_simulator, serverId);
    }

    // One simulator serves all tests, so port states outlive a test; init clears only faults and
    // events.
    std::unique_ptr<sim::Simulator> m_simulator;
};

void TestCameraHttpFeatures::initTestCase()
{
    QString error;
    m_simulator = simfixture::start(scenario(), &error);
    // The fixture hands back an empty pointer when the simulator cannot start, and the reason is
    // then in error.
    QVERIFY2(m_simulator, qPrintable(error));
}

void TestCameraHttpFeatures::init()
{
    // pardexFailures ends with a fault set on the controller and a wrong password in the current
    // settings. Resetting both here, before each function and each data row, keeps the tests
    // independent of their order.
    m_simulator->clearFaults();
    m_simulator->clearEvents();
    simfixture::usePardexLoginOf(m_simulator->scenario());
}

std::shared_ptr<Camera> TestCameraHttpFeatures::makeCamera(
    const QString &type, const QString &serverId, int number)
{
    return simfixture::cameraOnServer(m_simulator->scenario(), type, serverId, number);
}

// Does by hand the two steps the Axis features rely on: telling the camera its server model, which
// the Vorel light looks at, and giving it the object that sends the port requests. The camera must
// be an Axis-hosted one.
void TestCameraHttpFeatures::attachRelayControl(
    Camera &camera, const QString &serverId, const QString &password)
{
    const sim::ServerConfig *config = m_simulator->scenario().server(serverId);
    auto *axis = camera.as<CameraAxis>();
    axis->setAxisServerModel(config->productNumber);
    axis->setAxisRelayControl(std::make_shared<AxisRelayControl>(
        config->wanAddress, config->webPort, Credentials{kLogin, password}));
}

// Switches relay 2 on and off and checks it in between, with relay 3 as a neighbour that must stay
// off.
void TestCameraHttpFeatures::relays()
{
    const auto vorel = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"), 1);
    attachRelayControl(*vorel, QStringLiteral("p7304"), kPassword);
    auto *relay = vorel->as<RelayCamera>();

    runTask(relay->relayOn(2));
    // Polled, because relayOn returns before its request is answered. It also fixes the order of
    // the record: the check goes out only after the switch has taken effect.
    QTRY_VERIFY(m_simulator->ioPortActive(QStringLiteral("p7304"), 2));
    QVERIFY(runTask(relay->checkRelay(2)));
    QVERIFY(!runTask(relay->checkRelay(3)));
    runTask(relay->relayOff(2));
    QTRY_VERIFY(!m_simulator->ioPortActive(QStringLiteral("p7304"), 2));
    QVERIFY(!runTask(relay->checkRelay(2)));

    // The two requests count differently: switching relay 2 names IOPort.I2, while checking it
    // asks for check=3, one higher. Relay 3 is therefore check=4. "open" makes the port active and
    // "closed" makes it inactive.
    QCOMPARE(httpQueries(QStringLiteral("p7304")),
        (QStringList{
            QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I2.Output.Active=open"),
            QStringLiteral("/axis-cgi/io/port.cgi?check=3"),
            QStringLiteral("/axis-cgi/io/port.cgi?check=4"),
            QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I2.Output.Active=closed"),
            QStringLiteral("/axis-cgi/io/port.cgi?check=3")}));
}

// Without a relay control, relay commands and the Fennor light must throw instead of being dropped
// in silence.
void TestCameraHttpFeatures::relayNeedsItsControl()
{
    const auto tarsel = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"), 1);
    QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(tarsel->as<RelayCamera>()->relayOn(0)));
    QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(tarsel->as<RelayCamera>()->checkRelay(0)));
    const auto fennor = makeCamera(QStringLiteral("Fennor"), QStringLiteral("single"), 1);
    QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(fennor->as<LightCamera>()->lightOn()));
    // A request sent afterwards is the first the server sees.
    attachRelayControl(*tarsel, QStringLiteral("single"), kPassword);
    QCOMPARE(runTask(tarsel->as<RelayCamera>()->checkRelay(0)), false);
    // One entry in the whole record shows that the refused calls sent nothing. Relay 0 is asked
    // for as check=1.
    QCOMPARE(httpQueries(QStringLiteral("single")),
        QStringList{QStringLiteral("/axis-cgi/io/port.cgi?check=1")});
}

// The same refusal surfaces in two ways: checkRelay waits for the answer and throws, while relayOn
// returns normally and the error ends up as a warning.
void TestCameraHttpFeatures::wrongCredentialsFailTheCheck()
{
    const auto vorel = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"), 1);
    attachRelayControl(*vorel, QStringLiteral("p7304"), QStringLiteral("wrong"));
    QVERIFY_THROWS_EXCEPTION(TransportError, runTask(vorel->as<RelayCamera>()->checkRelay(0)));
    // A switch request is not waited for: its refusal reaches nobody but the log.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("param\\.cgi: unexpected HTTP status 401$")));
    runTask(vorel->as<RelayCamera>()->relayOn(0));
    // Refused requests are recorded too, so the check and the switch make two.
    QTRY_COMPARE(httpQueries(QStringLiteral("p7304")).size(), 2);
    // The warning comes from the detached request. Leaving earlier could end the test before the
    // expected message appears, which Qt Test reports as a failure.
    QTRY_COMPARE(runningDetachedTasks(), 0);
    QVERIFY(!m_simulator->ioPortActive(QStringLiteral("p7304"), 0));
}

void TestCameraHttpFeatures::ioPortLights_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("port");
    // The port depends on the model and not on the camera number: both rows use camera 1, yet the
    // Fennor light is port 0 and the FennorIp light port 1.
    QTest::newRow("Fennor: port 0") << QStringLiteral("FennorRail") << 0;
    QTest::newRow("FennorIp: port 1") << QStringLiteral("FennorIpHDRail") << 1;
}

void TestCameraHttpFeatures::ioPortLights()
{
    QFETCH(QString, type);
    QFETCH(int, port);
    const auto camera = makeCamera(type, QStringLiteral("single"), 1);
    attachRelayControl(*camera, QStringLiteral("single"), kPassword);
    runTask(camera->as<LightCamera>()->lightOn());
    // Must be seen before the light is switched off. Neither request is waited for by its command,
    // so sent back to back they could reach the server in either order.
    QTRY_VERIFY(m_simulator->ioPortActive(QStringLiteral("single"), port));
    runTask(camera->as<LightCamera>()->lightOff());
    QTRY_VERIFY(!m_simulator->ioPortActive(QStringLiteral("single"), port));
    const QString query
        = QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I%1.Output.Active=%2");
    // The first arg fills the port and the second the state, so port 0 gives
    // IOPort.I0.Output.Active=open and then the same with closed. The exact list also rules out
    // repeated requests.
    QCOMPARE(httpQueries(QStringLiteral("single")),
        (QStringList{query.arg(port).arg(QStringLiteral("open")),
            query.arg(port).arg(QStringLiteral("closed"))}));
}

// The light of a Vorel-type camera is switched only if the server model is P7304. In the other
// cases lightOn must return without an error and without a request.
void TestCameraHttpFeatures::vorelLightOnlyOnP7304()
{
    // Camera 2's light is port 1, without the relay offset.
    const auto quiro = makeCamera(QStringLiteral("QUIRO"), QStringLiteral("p7304"), 2);
    attachRelayControl(*quiro, QStringLiteral("p7304"), kPassword);
    runTask(quiro->as<LightCamera>()->lightOn());
    QTRY_VERIFY(m_simulator->ioPortActive(QStringLiteral("p7304"), 1));
    runTask(quiro->as<LightCamera>()->lightOff());
    QTRY_VERIFY(!m_simulator->ioPortActive(QStringLiteral("p7304"), 1));

    // Another server model: nothing to switch, and no failure even without a relay control.
    const auto other = makeCamera(QStringLiteral("Vorel"), QStringLiteral("single"), 2);
    // This server's product number is P7214, so the light does nothing although a relay control is
    // there to carry the request.
    attachRelayControl(*other, QStringLiteral("single"), kPassword);
    runTask(other->as<LightCamera>()->lightOn());
    const auto bare = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"), 2);
    // The right server model but no relay control: a warning is logged and lightOn returns,
    // whereas the Fennor light throws in that state.
    bare->as<CameraAxis>()->setAxisServerModel(QStringLiteral("P7304"));
    QTest::ignoreMessage(QtWarningMsg, "Relay control not initialized");
    runTask(bare->as<LightCamera>()->lightOn());
    // Lets any request still in flight finish first, so that a wrongly sent one would be in the
    // record before the checks are.
    QTRY_COMPARE(runningDetachedTasks(), 0);
    // Requests sent afterwards to both servers are the next each one sees.
    runTask(other->as<RelayCamera>()->checkRelay(0));
    runTask(quiro->as<RelayCamera>()->checkRelay(0));
    const QString check = QStringLiteral("/axis-cgi/io/port.cgi?check=1");
    QCOMPARE(httpQueries(QStringLiteral("single")), QStringList{check});
    // Three entries are the open and closed of camera 2's light and the final check; a fourth
    // would mean that the camera without a control had sent something.
    QCOMPARE(httpQueries(QStringLiteral("p7304")).size(), 3);
    QCOMPARE(httpQueries(QStringLiteral("p7304")).last(), check);
}

using PardexOperation = std::function<QCoro::Task<>(Camera &)>;
// Lets a test data column hold a std::function. It has to stand at global scope and before the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(PardexOperation)

void TestCameraHttpFeatures::pardexCommands_data()
{
    // Unlike the Axis frame tests, the column holds the call itself, so a row needs no lookup
    // table.
    QTest::addColumn<PardexOperation>("operation");
    QTest::addColumn<QString>("body");
    const auto row = [](const char *name, PardexOperation operation, const char *body) {
        QTest::newRow(name) << operation << QString::fromLatin1(body);
    };
    // clang-format off
    row("forward", [](Camera &c) { return c.as<RailCamera>()->forward(); }, "p&ff0102ff440403");
    // After "p&ff" the body carries the six-byte frame of the Axis models in lower-case hex, here
    // 01 02 ff 42 04 03 with the one-byte address of camera 1.
    row("backward", [](Camera &c) { return c.as<RailCamera>()->backward(); }, "p&ff0102ff420403");
    row("stop", [](Camera &c) { return c.as<RailCamera>()->stop(); }, "p&ff0102ff450403");
    // The direction bytes are the other way round from the Vorel frames: here right is 04 and left
    // is 02, there right is 02 and left is 04.
    row("panRight", [](Camera &c) { return c.as<JoystickCamera>()->panRight(); }, "z&baud=19200n81&cmd=0xff010004670019");
    row("panLeft", [](Camera &c) { return c.as<JoystickCamera>()->panLeft(); }, "z&baud=19200n81&cmd=0xff010002670017");
    row("tiltUp", [](Camera &c) { return c.as<JoystickCamera>()->tiltUp(); }, "z&baud=19200n81&cmd=0xff01000800671d");
    row("tiltDown", [](Camera &c) { return c.as<JoystickCamera>()->tiltDown(); }, "z&baud=19200n81&cmd=0xff010010006725");
    // For zoom the last byte is the sum of the five after ff: 01 + 20 = 21 in hex.
    row("zoomPlus", [](Camera &c) { return c.as<ZoomableCamera>()->zoomPlus(); }, "z&baud=19200n81&cmd=0xff010020000021");
    row("zoomMinus", [](Camera &c) { return c.as<ZoomableCamera>()->zoomMinus(); }, "z&baud=19200n81&cmd=0xff010040000041");
    row("stopCommandLoop", [](Camera &c) { return c.as<StopLoopCommand>()->stopCommandLoop(); }, "z&baud=19200n81&cmd=0xff010000000001");
    // The level is inverted: 0 switches the light on and 1 switches it off.
    row("lightOn at level 0", [](Camera &c) { return c.as<LightCamera>()->lightOn(); }, "i&num&0&level&0");
    row("lightOff at level 1", [](Camera &c) { return c.as<LightCamera>()->lightOff(); }, "i&num&0&level&1");
    // Presets go out at 9600 baud, while pan, tilt, zoom and stop use 19200. The preset number is
    // sent as given, so 0 yields 01 + 07 + 00 = 08.
    row("goToPreset(0)", [](Camera &c) { return c.as<PresetsCamera>()->goToPreset(0); }, "z&baud=9600n81&cmd=0xff010007000008");
    row("goToPreset(3)", [](Camera &c) { return c.as<PresetsCamera>()->goToPreset(3); }, "z&baud=9600n81&cmd=0xff01000700030b");
    row("setPreset(2)", [](Camera &c) { return c.as<PresetsCamera>()->setPreset(2); }, "z&baud=9600n81&cmd=0xff010003000206");
    // 01 + 03 + 06 gives 0a: the sum is hexadecimal and in lower case, as the string comparison
    // demands.
    row("setPreset(6)", [](Camera &c) { return c.as<PresetsCamera>()->setPreset(6); }, "z&baud=9600n81&cmd=0xff01000300060a");
    // clang-format on
}

void TestCameraHttpFeatures::pardexCommands()
{
    QFETCH(PardexOperation, operation);
    QFETCH(QString, body);
    const auto camera = makeCamera(QStringLiteral("Pardex1Rail"), QStringLiteral("pardex"), 1);
    const sim::ServerConfig *config = m_simulator->scenario().server(QStringLiteral("pardex"));
    // init needs an address in the state. fromCamera alone does not supply one, as pardexFailures
    // shows, so it is added to a copy.
    camera->as<CameraPardex>()->init(
        CameraState::fromCamera(camera).copyWith({.ip = config->lanAddress}));
    runTask(operation(*camera));

    const QList<QJsonObject> events = m_simulator->events(QStringLiteral("http"));
    // Read without polling, because a Pardex command returns only after the controller has
    // answered. Exactly one event means one post per command.
    QCOMPARE(events.size(), 1);
    const QJsonObject &event = events.first();
    QCOMPARE(event.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    QCOMPARE(event.value(QStringLiteral("path")).toString(), QStringLiteral("/act/p"));
    QCOMPARE(event.value(QStringLiteral("port")).toInt(), int(config->commandPort));
    QCOMPARE(event.value(QStringLiteral("body")).toString(), body);
    // The header says JSON although the body is no JSON; the test pins the header as it is sent.
    QCOMPARE(
        event.value(QStringLiteral("contentType")).toString(), QStringLiteral("application/json"));
    QVERIFY(event.value(QStringLiteral("authenticate"))
                .toObject()
                .value(QStringLiteral("valid"))
                .toBool());
    // The login travels in what the server records as "authenticate", checked above, and must not
    // be sent in an Authorization header as well.
    QVERIFY(!event.contains(QStringLiteral("authorizationHeaderPresent")));
    QCOMPARE(event.value(QStringLiteral("status")).toInt(), 200);
}

// Takes the failures in the order a command meets them: no init, an init without an address, a
// refused login and a controller that stays silent.
void TestCameraHttpFeatures::pardexFailures()
{
    const auto camera = makeCamera(QStringLiteral("Pardex1"), QStringLiteral("pardex"), 1);
    auto *pardex = camera->as<CameraPardex>();
    // Before init: nothing is sent.
    QVERIFY_THROWS_EXCEPTION(OrvantoError, runTask(camera->as<RailCamera>()->stop()));
    QVERIFY_THROWS_EXCEPTION(OrvantoError, pardex->init(CameraState::fromCamera(camera)));
    // Both calls above must fail before anything reaches the network.
    QVERIFY(m_simulator->events(QStringLiteral("http")).isEmpty());

    const sim::ServerConfig *config = m_simulator->scenario().server(QStringLiteral("pardex"));
    pardex->init(CameraState::fromCamera(camera).copyWith({.ip = config->wanAddress}));

    // A refused login fails after the answer.
    Settings settings = Settings::current();
    settings.pardexControllerCredentials.password = QStringLiteral("wrong");
    // Changed after init on purpose: the refusal below shows that the command reads the password
    // when it is sent, not when the camera is set up.
    Settings::setCurrent(settings);
    QVERIFY_THROWS_EXCEPTION(TransportError, runTask(camera->as<RailCamera>()->stop()));
    // The recorded 401 shows that the error came from the controller's answer and not from a
    // failed connection.
    QCOMPARE(
        m_simulator->events(QStringLiteral("http")).last().value(QStringLiteral("status")).toInt(),
        401);

    // A controller that never answers fails after about 2 seconds.
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::NeverAnswer;
    m_simulator->setServerFault(QStringLiteral("pardex"), fault);
    QElapsedTimer clock;
    clock.start();
    // Written out instead of using the exception macro, because the error itself is needed to tell
    // a timeout from other transport errors.
    try {
        runTask(camera->as<RailCamera>()->stop());
        QFAIL("no error");
    } catch (const TransportError &error) {
        QVERIFY(error.timedOut());
    }
    // The bounds leave room around the 2 seconds: under 1.5 s the command gave up too early, and
    // at 5 s or more the limit did not take effect.
    QVERIFY2(clock.elapsed() >= 1500 && clock.elapsed() < 5000,
        qPrintable(QString::number(clock.elapsed())));
}

ORVANTO_TEST_MAIN(TestCameraHttpFeatures)

#include "tst_camera_http_features.moc"
