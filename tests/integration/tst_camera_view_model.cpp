// One camera's view model against the simulated servers: connection checks, relays, the viewer's
// settings and restarts.
#include "support/hostile_http_server.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "data/store/key_value_store.h"
#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/helpdesk_credentials.h"
#include "model/camera_models/camera_axis.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/state_container.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using simfixture::signedIn;

// Used by openedAxisCamera() for the camera's own init; the checks and restarts take a signedIn()
// user instead.
const Credentials kCameraLogin = simfixture::cameraLogin();

sim::Scenario scenario()
{
    return simfixture::threeServerSite(63, QStringLiteral("viewmodel"));
}

// Brings a configured address into the form camera records hold: "00:40:8c:ab:cd:02" becomes
// "00408CABCD02".
QString macOf(const sim::ServerConfig &config)
{
    return config.mac.toUpper().remove(QLatin1Char(':'));
}

// A null pointer, meaning the call succeeded, gives an empty text, so a missing failure shows up
// as a plain mismatch with the expected message.
QString messageOf(std::exception_ptr error)
{
    return error ? describeException(error) : QString();
}

/// What a watcher saw of one connection outcome, in order: "loading", "true" or "error".
QString outcome(const LoadState<bool> &state)
{
    // Loading is tested first, as it would otherwise fall through to "error". A finished check
    // holding false also reads as "error".
    if (state.isLoading())
        return QStringLiteral("loading");
    return state.hasValue() && state.value() ? QStringLiteral("true") : QStringLiteral("error");
}

} // namespace

// Drives a CameraViewModel through its tasks and watches two things: the states it publishes
// through stateChanged and the requests that reach the servers. A state object is never altered, a
// change puts a new one in its place, so an unchanged pointer proves that nothing was written.
// Most tests use the shared simulator; those needing slow or foreign answers start a server of
// their own.
class TestCameraViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }
    void providerKeepsOneViewModelPerStateObject();
    void connectionChecks_data();
    void connectionChecks();
    void bothChecksTogetherKeepEachOthersOutcome();
    void aLaterCheckRecovers();
    void anUnverifiedLocalAddressIsNeverUsed();
    void aFailedCheckNeverPromotesAnUnverifiedLan();
    void anOlderCheckEndingLastWritesNothing();
    void checksEndWithTheirViewModel();
    void toggleRelay_data();
    void toggleRelay();
    void relaysOnAP7304UseThePortsFromTwo();
    void relayFailuresLeaveTheStateAlone();
    void settingsPersistThenChange();
    void aFailingStoreLeavesTheSettings();
    void restartServer_data();
    void restartServer();

private:
    // The default relay type is a momentary one, and a test that needs a relay to stay on must
    // name another. Without a mac the record gets the server's real one, so the MAC step of a
    // check succeeds.
    std::shared_ptr<Camera> makeCamera(const QString &type, const QString &serverId,
        const QString &relayType = QStringLiteral("Poussoir"),
        std::optional<QString> mac = std::nullopt);
    /// A view model whose Axis camera has been initialised at its lan, as the camera view does.
    std::unique_ptr<CameraViewModel> openedAxisCamera(const std::shared_ptr<Camera> &camera);
    // Each entry is a path and a query joined by "?", so a request for the root without a query
    // reads "/?".
    QStringList httpQueries(const QString &serverId) const
    {
        return simfixture::httpQueries(*m_simulator, serverId);
    }

    std::unique_ptr<sim::Simulator> m_simulator;
    // Removed with the test object; the settings tests keep their store files here, apart from the
    // shared store.
    QTemporaryDir m_dir;
};

// The connection checks need helpdesk credentials in the shared store. Writing them once is
// enough, as init() clears the simulator but leaves the store alone.
void TestCameraViewModel::initTestCase()
{
    QString error;
    m_simulator = simfixture::start(scenario(), &error);
    QVERIFY2(m_simulator, qPrintable(error));
    const sim::AccountConfig &account = m_simulator->scenario().accounts.first();
    runTask(KeyValueStore::instance().write(QStringLiteral("helpdeskCredentials"),
        HelpdeskCredentials{account.cookie(), account.customerId, account.login}.toString()));
}

// Runs before each row, so the request counts and exact query lists below start from nothing and
// no fault is carried over.
void TestCameraViewModel::init()
{
    m_simulator->clearFaults();
    m_simulator->clearEvents();
    simfixture::usePardexLoginOf(m_simulator->scenario());
}

std::shared_ptr<Camera> TestCameraViewModel::makeCamera(const QString &type,
    const QString &serverId, const QString &relayType, std::optional<QString> mac)
{
    // A finished camera is not edited; its record is copied, changed and given to the factory,
    // which builds a new camera of the class that fits the type.
    CameraRecord record
        = simfixture::cameraOnServer(m_simulator->scenario(), type, serverId)->record();
    record.title = type + QLatin1Char('@') + serverId;
    record.mac = mac.value_or(macOf(*m_simulator->scenario().server(serverId)));
    record.relayType = relayType;
    return CameraFactory::createCamera(record);
}

// The init comes first because an Axis camera has no relay control until then. It prepares the
// camera object that the state refers to, so the view model built on that state can switch relays
// at once. Its requests are recorded, so a test that compares exact queries clears the events
// afterwards.
std::unique_ptr<CameraViewModel> TestCameraViewModel::openedAxisCamera(
    const std::shared_ptr<Camera> &camera)
{
    const auto state = std::make_shared<const CameraState>(
        CameraState::fromCamera(camera).copyWith({.ip = camera->lan()}));
    runTask(camera->as<CameraAxis>()->init(kCameraLogin, *state, signedIn()));
    return std::make_unique<CameraViewModel>(state);
}

// The container finds a view model by the identity of the state object, not by its value. A caller
// must therefore hold on to the same pointer to get the same view model back.
void TestCameraViewModel::providerKeepsOneViewModelPerStateObject()
{
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    const auto key = std::make_shared<const CameraState>(CameraState::fromCamera(camera));
    QCOMPARE(key->isMuted, false);
    QCOMPARE(key->isFullScreen, false);
    QCOMPARE(toString(key->videoQuality), toString(VideoQuality::extreme));
    QVERIFY(!key->ip);
    QVERIFY(key->localConnection.isLoading() && key->remoteConnection.isLoading());
    // Each entry is an optional, so this demands that no relay state is known yet; an entry known
    // to be off would fail it.
    QVERIFY(std::all_of(key->relays.begin(), key->relays.end(), [](auto r) { return !r; }));

    StateContainer container;
    CameraViewModel *viewModel = container.cameraViewModel(key);
    QCOMPARE(viewModel->state().get(), key.get());
    QCOMPARE(container.cameraViewModel(key), viewModel);
    // An equal copy is another key.
    const auto copy = std::make_shared<const CameraState>(*key);
    QVERIFY(container.cameraViewModel(copy) != viewModel);
    // Making view models is free of network traffic; requests start with a check.
    QVERIFY(m_simulator->events().isEmpty());

    // A change replaces the state object; the old one, still a key, is untouched.
    runTask(viewModel->checkLocalConnection(signedIn()));
    QVERIFY(viewModel->state().get() != key.get());
    QVERIFY(key->localConnection.isLoading());
    QCOMPARE(container.cameraViewModel(key), viewModel);
    // The camera view's key is the card's state at the tap: its own view model.
    CameraViewModel *opened = container.cameraViewModel(viewModel->state());
    // The new key already holds the address found by the check above, so the opened view model
    // starts with the lan and needs no check of its own to get it.
    QVERIFY(opened != viewModel);
    QCOMPARE(opened->state()->ip, std::optional<QString>(camera->lan()));
}

// Each row lists the outcomes in the order they are published. A local check publishes twice, at
// the first answer and after the MAC step, while a remote check publishes once, at its end. A full
// check costs two requests, one for the root and one for the MAC address.
void TestCameraViewModel::connectionChecks_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("credentials");
    QTest::addColumn<bool>("macMatches");
    QTest::addColumn<QStringList>("outcomes");
    QTest::addColumn<QString>("ip"); // "lan", "wan" or empty for absent
    QTest::addColumn<int>("requests");

    const QString axis = QStringLiteral("TARSEL");
    const QString single = QStringLiteral("single");
    const QString pardex = QStringLiteral("Pardex1");
    const QString controller = QStringLiteral("pardex");
    const QString t = QStringLiteral("true");
    const QString e = QStringLiteral("error");
    // True as soon as the server answers; the address follows once the MAC address matched.
    QTest::newRow("local matches")
        << axis << single << false << true << true << QStringList{t, t} << "lan" << 2;
    // The early "true" is taken back once the MAC address turns out to be another's, and the
    // address stays absent.
    QTest::newRow("local MAC mismatch leaves ip")
        << axis << single << false << true << false << QStringList{t, e} << "" << 2;
    QTest::newRow("remote matches")
        << axis << single << true << true << true << QStringList{t} << "wan" << 2;
    QTest::newRow("remote MAC mismatch leaves ip")
        << axis << single << true << true << false << QStringList{e} << "" << 2;
    // An Axis check without credentials fails before it sends anything, hence no requests and no
    // early "true".
    QTest::newRow("Axis, no credentials: local")
        << axis << single << false << false << true << QStringList{e} << "" << 0;
    QTest::newRow("Axis, no credentials: remote")
        << axis << single << true << false << true << QStringList{e} << "" << 0;
    // A Pardex server is asked for its root even without credentials, which gives the early "true"
    // and the one request; the MAC step then fails without sending.
    QTest::newRow("Pardex, no credentials: local asks, then fails")
        << pardex << controller << false << false << true << QStringList{t, e} << "" << 1;
    QTest::newRow("Pardex, no credentials: remote")
        << pardex << controller << true << false << true << QStringList{e} << "" << 1;
    QTest::newRow("Pardex remote matches")
        << pardex << controller << true << true << true << QStringList{t} << "wan" << 2;
}

void TestCameraViewModel::connectionChecks()
{
    QFETCH(QString, type);
    QFETCH(QString, serverId);
    QFETCH(bool, remote);
    QFETCH(bool, credentials);
    QFETCH(bool, macMatches);
    QFETCH(QStringList, outcomes);
    QFETCH(QString, ip);
    QFETCH(int, requests);

    // The mismatch is made on the camera's side: its record gets an address the server does not
    // report, and the server itself answers as usual.
    const auto camera = makeCamera(type, serverId, QStringLiteral("Poussoir"),
        macMatches ? std::nullopt : std::optional(QStringLiteral("00408C000000")));
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
    QStringList seen;
    // The state is fetched anew inside the handler, because each change replaces the object and a
    // reference taken earlier would show the old one.
    connect(&viewModel, &CameraViewModel::stateChanged, this, [&] {
        const CameraState &state = *viewModel.state();
        seen << outcome(remote ? state.remoteConnection : state.localConnection);
        // The other check's outcome is never touched.
        QVERIFY((remote ? state.localConnection : state.remoteConnection).isLoading());
    });
    const UserState user = credentials ? signedIn() : UserState{};
    runTask(remote ? viewModel.checkRemoteConnection(user) : viewModel.checkLocalConnection(user));
    QCOMPARE(seen, outcomes);
    // An empty column means that no address may have been set, which is compared as an absent
    // optional rather than an empty string.
    const std::optional<QString> expectedIp = ip == QLatin1String("lan")
        ? std::optional(camera->lan())
        : ip == QLatin1String("wan") ? std::optional(camera->wan())
                                     : std::nullopt;
    QCOMPARE(viewModel.state()->ip, expectedIp);
    QCOMPARE(httpQueries(serverId).size(), requests);
}

// Two checks overlap on one view model. Since each change replaces the whole state, a check that
// wrote from a copy taken at its start would wipe out what the other had found meanwhile.
void TestCameraViewModel::bothChecksTogetherKeepEachOthersOutcome()
{
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
    // The task is started here and kept; it goes on while the next line waits for the remote
    // check, and is awaited after it.
    auto local = viewModel.checkLocalConnection(signedIn());
    runTask(viewModel.checkRemoteConnection(signedIn()));
    runTask(std::move(local));
    const CameraState &state = *viewModel.state();
    QCOMPARE(outcome(state.localConnection), QStringLiteral("true"));
    QCOMPARE(outcome(state.remoteConnection), QStringLiteral("true"));
    // The remote address is only written after its MAC step, so it comes last.
    QCOMPARE(state.ip, std::optional(camera->wan()));
}

// Runs three remote checks in turn: success, failure and success again. The failure changes the
// outcome but not the address.
void TestCameraViewModel::aLaterCheckRecovers()
{
    const auto camera = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
    runTask(viewModel.checkRemoteConnection(signedIn()));
    QCOMPARE(outcome(viewModel.state()->remoteConnection), QStringLiteral("true"));

    m_simulator->setServerFault(QStringLiteral("single"), sim::Fault::refuseConnections());
    // The recording starts after the first check, so the list holds just what the failing check
    // published: one "error" with no "loading" before it.
    QStringList seen;
    connect(&viewModel, &CameraViewModel::stateChanged, this,
        [&] { seen << outcome(viewModel.state()->remoteConnection); });
    runTask(viewModel.checkRemoteConnection(signedIn()));
    // A failure never clears the address, and a running check never shows loading.
    QCOMPARE(seen, QStringList{QStringLiteral("error")});
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));

    m_simulator->clearFaults();
    runTask(viewModel.checkRemoteConnection(signedIn()));
    QCOMPARE(outcome(viewModel.state()->remoteConnection), QStringLiteral("true"));
}

namespace {

/// What an Axis server answers to both requests of a check when its MAC address is `mac`.
QByteArray axisAnswer(const QString &mac)
{
    // The test server gives the same answer whatever is asked. The root request needs no more than
    // the 200, and the MAC query finds its value in the body.
    return HostileHttpServer::answer(
        200, "root.Network.eth0.MACAddress=" + mac.toLatin1() + "\r\n", {"Connection: close"});
}

} // namespace

// A check at the lan that has answered but not yet passed its MAC step must not lend its address
// to the view model, not even for a moment.
void TestCameraViewModel::anUnverifiedLocalAddressIsNeverUsed()
{
    // Another device answers slowly at the lan, on the web port of the camera's server, which
    // answers at the wan.
    const auto onServer = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    // The lan alone is changed; the wan and the web port stay those of the simulated server, so
    // the two checks reach different machines through one port.
    CameraRecord record = onServer->record();
    HostileHttpServer other(QHostAddress(QStringLiteral("127.0.63.99")));
    QVERIFY(other.listen(quint16(record.webPort)));
    other.setAnswer(axisAnswer(QStringLiteral("00:40:8C:00:00:99")));
    // The slow answer keeps the local check running until the remote one has ended, so the wan is
    // verified while the lan is still undecided.
    other.setDrip(std::chrono::milliseconds(10));
    other.setCloseAfterAnswer(true);
    record.lan = QStringLiteral("127.0.63.99");
    const auto camera = CameraFactory::createCamera(record);
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
    // Records the address at each change, so a lan that appeared briefly and was replaced would
    // still be caught below.
    QList<std::optional<QString>> addresses;
    connect(&viewModel, &CameraViewModel::stateChanged, this,
        [&] { addresses << viewModel.state()->ip; });

    auto local = viewModel.checkLocalConnection(signedIn());
    runTask(viewModel.checkRemoteConnection(signedIn()));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));
    runTask(std::move(local));
    // Two requests show that the local check got as far as the MAC step and failed there, not
    // earlier.
    QCOMPARE(other.requests(), 2);
    const CameraState &state = *viewModel.state();
    QCOMPARE(outcome(state.localConnection), QStringLiteral("error"));
    QCOMPARE(outcome(state.remoteConnection), QStringLiteral("true"));
    QVERIFY(!addresses.contains(std::optional(camera->lan())));
    QCOMPARE(state.ip, std::optional(camera->wan()));

    // Once the lan has passed, a later mismatch there gives the address back to the wan.
    const QString mac = macOf(*m_simulator->scenario().server(QStringLiteral("single")));
    other.setDrip(std::chrono::milliseconds(0));
    // The address is sent without colons this time and still matches. The lan then replaces the
    // wan although both are verified, so a verified lan is preferred.
    other.setAnswer(axisAnswer(mac));
    runTask(viewModel.checkLocalConnection(signedIn()));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->lan()));
    other.setAnswer(axisAnswer(QStringLiteral("00:40:8C:00:00:99")));
    runTask(viewModel.checkLocalConnection(signedIn()));
    QCOMPARE(outcome(viewModel.state()->localConnection), QStringLiteral("error"));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));
}

// Covers the moment when the lan has answered, its MAC step is pending and the remote check fails.
// Falling back to the lan then would send later commands to a foreign device.
void TestCameraViewModel::aFailedCheckNeverPromotesAnUnverifiedLan()
{
    // Another device, of another MAC address, answers at the camera's lan on the web port of the
    // camera's server, which answers at the wan. It takes the camera login; its MAC address
    // comes slowly.
    const QString device = QStringLiteral("other-device");
    QString error;
    const auto other
        = simfixture::start(simfixture::otherDeviceAt(m_simulator->scenario(),
                                QStringLiteral("single"), QStringLiteral("127.0.63.97"), 1500),
            &error);
    QVERIFY2(other, qPrintable(error));
    CameraRecord record = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"))->record();
    // The camera keeps its real MAC address and takes the device's lan, so a local check gets an
    // answer there and must fail at the MAC step.
    record.lan = other->scenario().server(device)->lanAddress;
    const auto camera = CameraFactory::createCamera(record);
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));

    runTask(viewModel.checkRemoteConnection(signedIn()));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));
    // The lan has answered; its MAC address is still to come when the wan stops answering.
    auto local = viewModel.checkLocalConnection(signedIn());
    // Waits for the early outcome of the local check, which is published before the MAC address is
    // known. From here localConnection holds true while localVerified is still false.
    QTRY_VERIFY(viewModel.state()->localConnection.hasValue());
    QVERIFY(!viewModel.state()->localVerified);
    m_simulator->setServerFault(QStringLiteral("single"), sim::Fault::refuseConnections());
    // The remote check fails with the lan looking reachable. The address must be chosen by
    // localVerified, not by the early outcome, so it stays the wan.
    runTask(viewModel.checkRemoteConnection(signedIn()));
    QCOMPARE(outcome(viewModel.state()->remoteConnection), QStringLiteral("error"));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));
    runTask(std::move(local));
    QCOMPARE(outcome(viewModel.state()->localConnection), QStringLiteral("error"));
    QCOMPARE(viewModel.state()->ip, std::optional(camera->wan()));

    // So a restart, as commands and relays, goes to the camera's server, never to the device.
    QVERIFY(failureOf(viewModel.restartServer(signedIn())));
    QCOMPARE(other->restartCount(device), 0);
    // The device received the two requests of the local check and nothing more.
    QCOMPARE(simfixture::httpQueries(*other, device),
        (QStringList{QStringLiteral("/?"),
            QStringLiteral("/axis-cgi/param.cgi?action=list&group=Network.eth0.MACAddress")}));
}

// When two local checks overlap, the one started last decides. The older one ends after it and
// must not overwrite its result, even with a match.
void TestCameraViewModel::anOlderCheckEndingLastWritesNothing()
{
    HostileHttpServer server(QHostAddress(QStringLiteral("127.0.63.98")));
    QVERIFY(server.listen());
    server.setCloseAfterAnswer(true);
    CameraRecord record = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"))->record();
    record.lan = QStringLiteral("127.0.63.98");
    // The server picks its own port when it starts listening, so the record has to take it over
    // afterwards.
    record.webPort = server.url().port();
    const auto camera = CameraFactory::createCamera(record);
    const QByteArray matching = axisAnswer(record.mac);
    CameraViewModel viewModel(std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
    QStringList seen;
    connect(&viewModel, &CameraViewModel::stateChanged, this,
        [&] { seen << outcome(viewModel.state()->localConnection); });

    // The first check is answered slowly by the camera; the second, at once, by another device.
    server.setAnswer(matching);
    server.setDrip(std::chrono::milliseconds(10));
    auto first = viewModel.checkLocalConnection(signedIn());
    // Makes sure that the first check has reached the server before the answer is changed;
    // otherwise the second could overtake it and the order under test would be lost.
    QTRY_COMPARE(server.requests(), 1);
    server.setDrip(std::chrono::milliseconds(0));
    server.setAnswer(axisAnswer(QStringLiteral("00:40:8C:00:00:98")));
    runTask(viewModel.checkLocalConnection(signedIn()));
    // Both entries come from the second check: its early "true", then the "error" of the foreign
    // MAC address.
    QCOMPARE(seen, (QStringList{QStringLiteral("true"), QStringLiteral("error")}));

    // From here the older check would find its MAC address matching, so its silence below comes
    // from its age and not from a failed comparison.
    server.setAnswer(matching);
    runTask(std::move(first));
    // Two requests for each check: the older one still carries out its MAC step, and its result is
    // then dropped.
    QCOMPARE(server.requests(), 4);
    QCOMPARE(seen, (QStringList{QStringLiteral("true"), QStringLiteral("error")}));
    QVERIFY(!viewModel.state()->ip);
}

// A check must not outlive its view model: a task resumed after the destruction would write to an
// object that is gone.
void TestCameraViewModel::checksEndWithTheirViewModel()
{
    // A camera whose answers come a byte at a time: both checks are still reading when the view
    // model goes.
    HostileHttpServer server(QHostAddress(QStringLiteral("127.0.63.97")));
    QVERIFY(server.listen());
    // A body of 4096 bytes at 10 ms each takes about 41 seconds, so neither check can have
    // finished when the view model is destroyed.
    server.setAnswer(HostileHttpServer::answer(200, QByteArray(4096, 'x')));
    server.setDrip(std::chrono::milliseconds(10));
    CameraRecord record = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"))->record();
    // Both addresses lead to the same slow server, so the local and the remote check are each held
    // up by it.
    record.lan = record.wan = QStringLiteral("127.0.63.97");
    record.webPort = server.url().port();
    auto viewModel = std::make_unique<CameraViewModel>(std::make_shared<const CameraState>(
        CameraState::fromCamera(CameraFactory::createCamera(record))));
    int changes = 0;
    connect(viewModel.get(), &CameraViewModel::stateChanged, this, [&] { ++changes; });
    auto local = viewModel->checkLocalConnection(signedIn());
    auto remote = viewModel->checkRemoteConnection(signedIn());
    // One request from each check has arrived, so both are past their start and waiting for an
    // answer.
    QTRY_COMPARE(server.requests(), 2);

    // They end with it, writing nothing, rather than resuming on it later.
    viewModel.reset();
    // Tested straight after the reset, without running the event loop: the tasks have to end
    // within the destructor, not at some later event.
    QVERIFY(local.isReady());
    QVERIFY(remote.isReady());
    QCOMPARE(changes, 0);
}

// A momentary relay releases itself after a toggle; another type stays as it was set. The type is
// compared exactly, so "poussoir" counts as another type.
void TestCameraViewModel::toggleRelay_data()
{
    QTest::addColumn<QString>("relayType");
    QTest::addColumn<bool>("momentary");
    QTest::newRow("Poussoir") << QStringLiteral("Poussoir") << true;
    QTest::newRow("CornActiv") << QStringLiteral("CornActiv") << true;
    QTest::newRow("other type stays on") << QStringLiteral("Bistable") << false;
    QTest::newRow("case matters") << QStringLiteral("poussoir") << false;
}

// Checks three views of one toggle: the relay entry in the state, the port in the simulator and
// the commands sent.
void TestCameraViewModel::toggleRelay()
{
    QFETCH(QString, relayType);
    QFETCH(bool, momentary);
    const QString serverId = QStringLiteral("single");
    const auto camera = makeCamera(QStringLiteral("TARSEL"), serverId, relayType);
    const auto viewModel = openedAxisCamera(camera);
    // Drops the requests made by the init, so that the query list below can be compared exactly.
    m_simulator->clearEvents();
    QList<std::optional<bool>> entries;
    connect(viewModel.get(), &CameraViewModel::stateChanged, this,
        [&] { entries << viewModel->state()->relays[0]; });

    runTask(viewModel->toggleRelay(0));
    QCOMPARE(entries, (QList<std::optional<bool>>{true}));
    QTRY_VERIFY(m_simulator->ioPortActive(serverId, 0));
    // Switching a relay on is sent as "open" and switching it off as "closed"; the port counts as
    // active after the first.
    const QString open
        = QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I0.Output.Active=open");
    const QString closed
        = QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I0.Output.Active=closed");
    if (momentary) {
        // The release comes by itself after toggleRelay() has ended, so it has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(entries, (QList<std::optional<bool>>{true, false}), 3000);
        QTRY_VERIFY(!m_simulator->ioPortActive(serverId, 0));
        QCOMPARE(httpQueries(serverId), (QStringList{open, closed}));
    } else {
        // Leaves time for a release that must not come; an immediate comparison would pass even if
        // the relay let go a moment later.
        QTest::qWait(1500);
        QCOMPARE(entries.size(), 1);
        QVERIFY(m_simulator->ioPortActive(serverId, 0));
        // The next toggle switches it off.
        runTask(viewModel->toggleRelay(0));
        QCOMPARE(entries, (QList<std::optional<bool>>{true, false}));
        QTRY_VERIFY(!m_simulator->ioPortActive(serverId, 0));
    }
    // Asks the server for the port's actual state, which has to agree with what the toggles left
    // in the view model.
    runTask(viewModel->checkRelay(0));
    QCOMPARE(viewModel->state()->relays[0], std::optional(false));
}

// A relay number and a port differ on this model, and the relay entries of the state are indexed
// by port. Toggling relay 0 sets entry 2, and checking relay 1 fills entry 3.
void TestCameraViewModel::relaysOnAP7304UseThePortsFromTwo()
{
    const QString serverId = QStringLiteral("p7304");
    // A type that stays on is needed here, since a momentary relay could have released before its
    // port is checked.
    const auto camera = makeCamera(QStringLiteral("Vorel"), serverId, QStringLiteral("Bistable"));
    const auto viewModel = openedAxisCamera(camera);
    runTask(viewModel->toggleRelay(0));
    QTRY_VERIFY(m_simulator->ioPortActive(serverId, 2));
    runTask(viewModel->checkRelay(0));
    runTask(viewModel->checkRelay(1));
    // Entries 0 and 1 stay unknown because no relay of this camera uses those ports; 2 was
    // switched on and 3 was read as off.
    const std::array<std::optional<bool>, 4> expected{std::nullopt, std::nullopt, true, false};
    QVERIFY(viewModel->state()->relays == expected);
    QVERIFY(!m_simulator->ioPortActive(serverId, 0));
    // The second toggle has to find the "on" in entry 2 to switch the relay off; looking in entry
    // 0 would find nothing known.
    runTask(viewModel->toggleRelay(0));
    QTRY_VERIFY(!m_simulator->ioPortActive(serverId, 2));
}

// A relay call that cannot be carried out reports its failure and publishes nothing, for a camera
// without relays as well as for one not yet initialised.
void TestCameraViewModel::relayFailuresLeaveTheStateAlone()
{
    // No relay feature.
    const auto noRelays = makeCamera(QStringLiteral("SellicIPHD"), QStringLiteral("single"));
    CameraViewModel plain(std::make_shared<const CameraState>(CameraState::fromCamera(noRelays)));
    const CameraState *before = plain.state().get();
    QCOMPARE(messageOf(failureOf(plain.toggleRelay(1))),
        QStringLiteral("This camera does not support Relays"));
    QCOMPARE(messageOf(failureOf(plain.checkRelay(0))),
        QStringLiteral("This camera does not support Relays"));
    // The same pointer as before means that no new state was published, which is stricter than
    // comparing the values.
    QCOMPARE(plain.state().get(), before);

    // A relay camera whose server has not been initialised has no relay control yet.
    const auto relays = makeCamera(QStringLiteral("TARSEL"), QStringLiteral("single"));
    CameraViewModel early(std::make_shared<const CameraState>(CameraState::fromCamera(relays)));
    before = early.state().get();
    QVERIFY(failureOf(early.checkRelay(0)));
    QVERIFY(failureOf(early.toggleRelay(0)));
    QCOMPARE(early.state().get(), before);
    QVERIFY(httpQueries(QStringLiteral("single")).isEmpty());
}

// The settings start from two sets of defaults: a fresh state is not muted, yet loading with
// nothing stored makes it muted. The toggles below therefore go from muted to not muted and from
// windowed to full screen.
void TestCameraViewModel::settingsPersistThenChange()
{
    // A store of its own in the temporary folder keeps this test away from values other tests put
    // in the shared one.
    KeyValueStore store(m_dir.filePath(QStringLiteral("settings.json")),
        SecretStore(QStringLiteral("orvanto-plus-test-camera-view-model")));
    const auto camera = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"));
    CameraViewModel viewModel(
        std::make_shared<const CameraState>(CameraState::fromCamera(camera)), store);
    // Nothing stored: muted, windowed, extreme.
    runTask(viewModel.initIsMuted());
    runTask(viewModel.initIsFullScreen());
    QCOMPARE(toString(runTask(viewModel.loadVideoQuality())), toString(VideoQuality::extreme));
    QCOMPARE(viewModel.state()->isMuted, true);
    QCOMPARE(viewModel.state()->isFullScreen, false);

    runTask(viewModel.toggleIsMuted());
    runTask(viewModel.toggleFullScreen());
    runTask(viewModel.setVideoQuality(VideoQuality::low));
    QCOMPARE(viewModel.state()->isMuted, false);
    QCOMPARE(viewModel.state()->isFullScreen, true);

    // A new view model of the same camera reads them back.
    CameraViewModel again(
        std::make_shared<const CameraState>(CameraState::fromCamera(camera)), store);
    runTask(again.initIsMuted());
    runTask(again.initIsFullScreen());
    QCOMPARE(toString(runTask(again.loadVideoQuality())), toString(VideoQuality::low));
    QCOMPARE(again.state()->isMuted, false);
    QCOMPARE(again.state()->isFullScreen, true);
}

// A setting is written to the store before the state changes. If the write fails, the call fails
// as well and the view model keeps what it had, so the two cannot drift apart.
void TestCameraViewModel::aFailingStoreLeavesTheSettings()
{
    // A store whose folder is a file can never be written.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path treats the plain file as a folder, so creating the store file fails.
    KeyValueStore broken(m_dir.filePath(QStringLiteral("blocker/store.json")),
        SecretStore(QStringLiteral("orvanto-plus-test-camera-view-model")));
    const auto camera = makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"));
    CameraViewModel viewModel(
        std::make_shared<const CameraState>(CameraState::fromCamera(camera)), broken);
    const CameraState *before = viewModel.state().get();
    QVERIFY(failureOf(viewModel.toggleIsMuted()));
    QVERIFY(failureOf(viewModel.toggleFullScreen()));
    QVERIFY(failureOf(viewModel.setVideoQuality(VideoQuality::medium)));
    QCOMPARE(viewModel.state().get(), before);
}

// The last column counts both the restarts and the requests expected. An empty type stands for a
// camera of the base class, which has no restart of its own.
void TestCameraViewModel::restartServer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<int>("restarts");
    QTest::newRow("on/off camera: Axis server")
        << QStringLiteral("TARSEL") << QStringLiteral("single") << 1;
    QTest::newRow("Pardex controller")
        << QStringLiteral("Pardex1") << QStringLiteral("pardex") << 1;
    // Every catalogued Axis model can be switched on and off; only a bare camera cannot.
    QTest::newRow("neither: nothing sent") << QString() << QStringLiteral("single") << 0;
}

void TestCameraViewModel::restartServer()
{
    QFETCH(QString, type);
    QFETCH(QString, serverId);
    QFETCH(int, restarts);
    // Building a Camera directly bypasses the factory, so the object has the data of a TARSEL
    // record but none of the Axis behaviour.
    const auto camera = type.isEmpty()
        ? std::make_shared<Camera>(makeCamera(QStringLiteral("TARSEL"), serverId)->record())
        : makeCamera(type, serverId);
    // The address is set by hand in place of a connection check, whose requests would otherwise be
    // counted below.
    CameraViewModel viewModel(std::make_shared<const CameraState>(
        CameraState::fromCamera(camera).copyWith({.ip = camera->lan()})));
    const CameraState *before = viewModel.state().get();
    const int count = m_simulator->restartCount(serverId);
    // For the bare camera the call ends normally and sends nothing, rather than failing.
    runTask(viewModel.restartServer(signedIn()));
    // Compared with the count taken before, as the simulator is shared with the other tests.
    QCOMPARE(m_simulator->restartCount(serverId), count + restarts);
    QCOMPARE(httpQueries(serverId).size(), restarts);
    // A restart sends a command and leaves the state alone, so a view watching it gets no change
    // from this call.
    QCOMPARE(viewModel.state().get(), before);
}

ORVANTO_TEST_MAIN(TestCameraViewModel)

#include "tst_camera_view_model.moc"
