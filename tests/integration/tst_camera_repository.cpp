// CameraAxis.init, the servers' models shared in a run, restarts, MAC queries and connection
// checks against the simulated servers.
#include "support/run_task.h"
#include "support/test_main.h"

#include "data/camera_repository/camera_repository.h"
#include "data/store/key_value_store.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "model/camera/helpdesk_credentials.h"
#include "model/camera_features/axis_relay_control.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "settings/settings.h"
#include "model/user_state.h"
#include "view_model/axis_server_models.h"

#include "sim/scenario.h"
#include "sim/simulator.h"
#include "support/sim_fixture.h"

namespace {

using simfixture::signedIn;

// Given to each init call as the login of the camera itself; the signedIn() user passed beside it
// is a separate argument.
const Credentials kCameraLogin = simfixture::cameraLogin();

// The tests name three servers of this site by id: "single", "p7304" and "pardex". Addresses and
// ports are read back from the running simulator, so none are repeated here.
sim::Scenario scenario()
{
    return simfixture::threeServerSite(61, QStringLiteral("repo"));
}

} // namespace

// One simulator runs for the whole class while init() wipes its faults and recorded events, so a
// test may compare exact request counts. Other simulator state, such as relay ports and restart
// counts, is not reset there, so tests compare against a count taken beforehand or switch back
// what they switched on.
class TestCameraRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, not once for
    // the class.
    void init();
    // The store is shared by the whole process, and connectionCheck() leaves helpdesk credentials
    // in it, so it is emptied at the end.
    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }
    void initPreparesTheCamera();
    void initStopsAtTheFailingStep_data();
    void initStopsAtTheFailingStep();
    void oneModelReadPerServer();
    void macAddress_data();
    void macAddress();
    void noCredentials();
    void restart_data();
    void restart();
    void connectionCheck_data();
    void connectionCheck();

private:
    std::shared_ptr<Camera> makeCamera(const QString &type, const QString &serverId);
    // Holds what one server has received since the last clearEvents(), in order of arrival; the
    // tests rely on that order and on the size.
    QList<QJsonObject> httpEvents(const QString &serverId) const
    {
        return simfixture::httpEvents(*m_simulator, serverId);
    }

    // Owned here and started once by initTestCase(); the test functions use it without a null
    // check because Qt runs none of them when initTestCase() fails.
    std::unique_ptr<sim::Simulator> m_simulator;
};

void TestCameraRepository::initTestCase()
{
    QString error;
    m_simulator = simfixture::start(scenario(), &error);
    QVERIFY2(m_simulator, qPrintable(error));
}

// A fault set by one row, such as refused connections, would otherwise still hold in the next, and
// earlier requests would be counted again.
void TestCameraRepository::init()
{
    m_simulator->clearFaults();
    m_simulator->clearEvents();
    simfixture::usePardexLoginOf(m_simulator->scenario());
}

std::shared_ptr<Camera> TestCameraRepository::makeCamera(
    const QString &type, const QString &serverId)
{
    return simfixture::cameraOnServer(m_simulator->scenario(), type, serverId);
}

// Follows one camera through a successful init: what is read from the server is kept on the
// camera, and relay numbers then map to other ports. Before init the model is unknown and relay 0
// is port 0; once "P7304" has been read, relay 0 is port 2.
void TestCameraRepository::initPreparesTheCamera()
{
    const auto camera = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"));
    auto *axis = camera->as<CameraAxis>();
    QCOMPARE(camera->relayOffset(0), 0);
    const QString lan = m_simulator->scenario().server(QStringLiteral("p7304"))->lanAddress;
    // The state made from a camera carries no address, and init fails without one, so the lan is
    // filled in first.
    runTask(axis->init(
        kCameraLogin, CameraState::fromCamera(camera).copyWith({.ip = lan}), signedIn()));
    QCOMPARE(axis->axisServerFirmwareVersion(), std::optional<QString>(QStringLiteral("5.51")));
    QCOMPARE(axis->axisServerModel(), std::optional<QString>(QStringLiteral("P7304")));
    QVERIFY(axis->axisRelayControl());
    QCOMPARE(axis->axisRelayControl()->host(), lan);
    // Power and relay ports change in the simulator at their own pace after the task has ended, so
    // they are polled rather than compared once.
    QTRY_VERIFY(m_simulator->cameraState(QStringLiteral("p7304"), 1)->power);

    // On a P7304 the relays are ports 2 and 3.
    QCOMPARE(camera->relayOffset(0), 2);
    QCOMPARE(camera->relayOffset(1), 3);
    // relayOn() and its siblings take a port, not a relay number, so the number goes through
    // relayOffset() first: relay 1 becomes port 3.
    runTask(camera->as<RelayCamera>()->relayOn(camera->relayOffset(1)));
    QTRY_VERIFY(m_simulator->ioPortActive(QStringLiteral("p7304"), 3));
    QVERIFY(runTask(camera->as<RelayCamera>()->checkRelay(camera->relayOffset(1))));
    runTask(camera->as<RelayCamera>()->relayOff(camera->relayOffset(1)));
    QTRY_VERIFY(!m_simulator->ioPortActive(QStringLiteral("p7304"), 3));
    QVERIFY(!runTask(camera->as<RelayCamera>()->checkRelay(camera->relayOffset(1))));

    // Firmware is asked for first and the model second. Just the first two queries are compared,
    // because the relay commands above were recorded after them.
    QStringList groups;
    for (const QJsonObject &event : httpEvents(QStringLiteral("p7304")))
        groups << event.value(QStringLiteral("query")).toString();
    QCOMPARE(groups.mid(0, 2),
        (QStringList{QStringLiteral("action=list&group=Properties.Firmware.Version"),
            QStringLiteral("action=list&group=root.Brand.ProdNbr")}));
}

// Both rows expect the same result: a failure that leaves the camera as it was. They differ in
// where init stops, for want of an address or at a server that refuses connections.
void TestCameraRepository::initStopsAtTheFailingStep_data()
{
    QTest::addColumn<bool>("withIp");
    QTest::addColumn<bool>("serverDown");
    QTest::newRow("absent ip") << false << false;
    QTest::newRow("server down: socket step") << true << true;
}

void TestCameraRepository::initStopsAtTheFailingStep()
{
    QFETCH(bool, withIp);
    QFETCH(bool, serverDown);
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    auto *axis = camera->as<CameraAxis>();
    // Values are planted first so that a failed init which cleared or replaced them would show;
    // with empty fields a clearing could not be told from no change.
    axis->setAxisServerFirmwareVersion(QStringLiteral("4.00"));
    axis->setAxisServerModel(QStringLiteral("Earlier"));
    if (serverDown)
        m_simulator->setServerFault(QStringLiteral("single"), sim::Fault::refuseConnections());
    CameraState state = CameraState::fromCamera(camera);
    if (withIp)
        state = state.copyWith(
            {.ip = m_simulator->scenario().server(QStringLiteral("single"))->lanAddress});
    // failureOf() runs the task and hands back its exception, which is null when the task
    // succeeds, so this line demands a failure.
    QVERIFY(failureOf(axis->init(kCameraLogin, state, signedIn())));
    QCOMPARE(axis->axisServerFirmwareVersion(), std::optional<QString>(QStringLiteral("4.00")));
    QCOMPARE(axis->axisServerModel(), std::optional<QString>(QStringLiteral("Earlier")));
    QVERIFY(!axis->axisRelayControl());
    QVERIFY(!axis->socket());
    QVERIFY(httpEvents(QStringLiteral("single")).isEmpty());
}

// Checks that cameras of one server share its model, by counting the requests that reach the
// server rather than looking inside AxisServerModels.
void TestCameraRepository::oneModelReadPerServer()
{
    const QString p7304 = QStringLiteral("p7304");
    // Counts the model query alone, so that the firmware and other requests made by an init do not
    // disturb the totals.
    const auto modelReads = [this](const QString &serverId) {
        const QList<QJsonObject> events = httpEvents(serverId);
        return std::count_if(events.begin(), events.end(), [](const QJsonObject &event) {
            return event.value(QStringLiteral("query")).toString()
                == QStringLiteral("action=list&group=root.Brand.ProdNbr");
        });
    };
    const auto at = [](const std::shared_ptr<Camera> &camera) {
        return CameraState::fromCamera(camera).copyWith({.ip = camera->wan()});
    };
    // Two cameras of one server ask together: one request answers both.
    const auto first = makeCamera(QStringLiteral("Vorel"), p7304);
    const auto second = simfixture::cameraOnServer(
        m_simulator->scenario(), QStringLiteral("VorelRail"), p7304, 2);
    AxisServerModels models;
    // Both reads are started before either is waited for, so the second finds the first still
    // running. The third call, made after both ended, is answered from what was kept: three calls,
    // one request.
    auto firstRead = models.learn(at(first), signedIn());
    auto secondRead = models.learn(at(second), signedIn());
    QCOMPARE(runTask(std::move(firstRead)), QStringLiteral("P7304"));
    QCOMPARE(runTask(std::move(secondRead)), QStringLiteral("P7304"));
    QCOMPARE(runTask(models.learn(at(second), signedIn())), QStringLiteral("P7304"));
    QCOMPARE(modelReads(p7304), 1);

    // A camera view's init takes it and reads it no more; the rest of init is unchanged.
    auto *axis = second->as<CameraAxis>();
    // This has to come before init: a model already set on the camera is what lets init skip its
    // own query. The firmware is still read, as checked below.
    models.share(*axis);
    runTask(axis->init(kCameraLogin, at(second), signedIn()));
    QCOMPARE(axis->axisServerModel(), std::optional<QString>(QStringLiteral("P7304")));
    QVERIFY(axis->axisServerFirmwareVersion());
    QVERIFY(axis->axisRelayControl());
    QCOMPARE(modelReads(p7304), 1);

    // A read that failed is not kept: the next one asks again. A model read by an init is shared.
    const QString single = QStringLiteral("single");
    const auto alone = makeCamera(QStringLiteral("TARSEL"), single);
    // The failed request still reaches the server and is recorded, so it counts in the final
    // total.
    m_simulator->setServerFault(single, sim::Fault::withStatus(503, {}, QStringLiteral("ProdNbr")));
    QVERIFY(failureOf(models.learn(at(alone), signedIn())));
    QVERIFY(!models.known(*alone));
    m_simulator->clearFaults();
    runTask(alone->as<CameraAxis>()->init(kCameraLogin, at(alone), signedIn()));
    // Here share() works in the other direction: the camera knows its model from init, and the
    // models learn it. The total for this server is 2, the read answered with 503 and the one made
    // by init.
    models.share(*alone->as<CameraAxis>());
    QCOMPARE(models.known(*alone), std::optional<QString>(QStringLiteral("P7214")));
    QCOMPARE(modelReads(single), 2);
}

// The expected form is twelve upper-case hexadecimal digits without colons. Both Pardex types ask
// the same server and so expect the same address.
void TestCameraRepository::macAddress_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Axis") << QStringLiteral("TARSEL") << QStringLiteral("single")
                          << QStringLiteral("00408CABCD02");
    QTest::newRow("Pardex1 with Authorization")
        << QStringLiteral("Pardex1") << QStringLiteral("pardex") << QStringLiteral("00408CABCD03");
    QTest::newRow("Pardex1Rail") << QStringLiteral("Pardex1Rail") << QStringLiteral("pardex")
                                 << QStringLiteral("00408CABCD03");
}

void TestCameraRepository::macAddress()
{
    QFETCH(QString, type);
    QFETCH(QString, serverId);
    QFETCH(QString, expected);
    const sim::ServerConfig *config = m_simulator->scenario().server(serverId);
    // The query takes an address, a port and a type instead of a camera; the type decides how the
    // server is asked.
    QCOMPARE(runTask(CameraRepository().getMacAddress(
                 config->wanAddress, config->webPort, type, signedIn())),
        expected);
    const QList<QJsonObject> events = httpEvents(serverId);
    // A single request is recorded and it already carries valid credentials, so no refused attempt
    // came before it.
    QCOMPARE(events.size(), 1);
    QVERIFY(events.first()
                .value(QStringLiteral("authorization"))
                .toObject()
                .value(QStringLiteral("valid"))
                .toBool());
}

// A user without credentials must be turned down before anything is sent, with the same message
// for all three queries.
void TestCameraRepository::noCredentials()
{
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    const CameraState state = CameraState::fromCamera(camera).copyWith({.ip = camera->lan()});
    const UserState none;
    // An exception of another type yields an empty text, which differs from the expected message
    // and so fails the comparison.
    const auto message = [](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const OrvantoError &e) {
            return e.message();
        } catch (...) {
        }
        return QString();
    };
    const QString noCredentials = QStringLiteral("No credentials");
    QCOMPARE(message(failureOf(CameraRepository().getAxisServerModel(*camera, state, none))),
        noCredentials);
    QCOMPARE(
        message(failureOf(CameraRepository().getAxisServerFirmwareVersion(*camera, state, none))),
        noCredentials);
    QCOMPARE(message(failureOf(CameraRepository().getMacAddress(
                 camera->lan(), camera->webPort(), QStringLiteral("Pardex1"), none))),
        noCredentials);
    // Looks at the HTTP events of the whole site, so a request sent to a wrong server would be
    // caught too.
    QVERIFY(m_simulator->events(QStringLiteral("http")).isEmpty());
}

void TestCameraRepository::restart_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<bool>("credentials");
    QTest::newRow("Axis") << QStringLiteral("TARSEL") << QStringLiteral("single") << true;
    QTest::newRow("Axis without credentials")
        << QStringLiteral("TARSEL") << QStringLiteral("single") << false;
    QTest::newRow("Pardex on webPort")
        << QStringLiteral("Pardex1") << QStringLiteral("pardex") << true;
    QTest::newRow("Pardex without credentials")
        << QStringLiteral("Pardex1") << QStringLiteral("pardex") << false;
}

// With credentials a restart is one POST to the web port; without them the call sends nothing.
void TestCameraRepository::restart()
{
    QFETCH(QString, type);
    QFETCH(QString, serverId);
    QFETCH(bool, credentials);
    const auto camera = makeCamera(type, serverId);
    const CameraState state = CameraState::fromCamera(camera).copyWith({.ip = camera->wan()});
    const UserState user = credentials ? signedIn() : UserState{};
    // Rows share the simulator and may restart the same server, so the difference is checked: a
    // count of 1 must become 2 with credentials and stay 1 without.
    const int before = m_simulator->restartCount(serverId);
    // as<>() gives null for a camera of another kind, which sends the Axis rows to the other
    // branch.
    if (auto *pardex = camera->as<CameraPardex>())
        runTask(pardex->restartServer(state, user));
    else
        runTask(camera->as<CameraAxis>()->restartServer(state, user));
    QCOMPARE(m_simulator->restartCount(serverId), before + (credentials ? 1 : 0));
    const QList<QJsonObject> events = httpEvents(serverId);
    QCOMPARE(events.size(), credentials ? 1 : 0);
    if (credentials) {
        QCOMPARE(events.first().value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(events.first().value(QStringLiteral("port")).toInt(), int(camera->webPort()));
    }
}

void TestCameraRepository::connectionCheck_data()
{
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("status");
    QTest::newRow("local 200") << false << 200;
    QTest::newRow("remote 200") << true << 200;
    QTest::newRow("local 404") << false << 404;
    QTest::newRow("remote 404") << true << 404;
}

// An answer alone is not enough to pass: a 404 must count as a failed connection, locally and
// remotely.
void TestCameraRepository::connectionCheck()
{
    QFETCH(bool, remote);
    QFETCH(int, status);
    const sim::AccountConfig &account = m_simulator->scenario().accounts.first();
    // The checks take no user argument; they find the helpdesk credentials in the shared store, so
    // these must be written before a check starts. The cookie compared at the end comes from them.
    runTask(KeyValueStore::instance().write(QStringLiteral("helpdeskCredentials"),
        HelpdeskCredentials{account.cookie(), account.customerId, account.login}.toString()));
    if (status != 200)
        m_simulator->setServerFault(QStringLiteral("single"), sim::Fault::withStatus(status));
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    QCoro::Task<> check = remote ? CameraRepository().remoteConnectionCheck(*camera)
                                 : CameraRepository().localConnectionCheck(*camera);
    const std::exception_ptr failure = failureOf(std::move(check));
    QCOMPARE(bool(failure), status != 200);
    const QList<QJsonObject> events = httpEvents(QStringLiteral("single"));
    // One request even after a 404, so a failed check is not retried.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().value(QStringLiteral("path")).toString(), QStringLiteral("/"));
    QCOMPARE(events.first()
                 .value(QStringLiteral("cookie"))
                 .toObject()
                 .value(QStringLiteral("account"))
                 .toString(),
        account.login);
}

// The moc include below is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
ORVANTO_TEST_MAIN(TestCameraRepository)

#include "tst_camera_repository.moc"
