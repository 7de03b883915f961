/*
 * Builds simulated sites, points the client's global settings and store at them, and reads back
 * what the simulated servers logged. A test usually composes a scenario, starts a simulator on it,
 * gets a camera from connected() and then checks frames() or commands(), which filter the
 * simulator's event log. CameraSite bundles that path and remembers which camera is being tested.
 * Titles and server ids are looked up and used directly, so they must exist in the scenario.
 */
#include "support/sim_fixture.h"

#include "data/store/key_value_store.h"
#include "model/camera/camera_factory.h"
#include "model/camera/helpdesk_credentials.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "support/run_task.h"
#include "settings/settings.h"

namespace simfixture {

std::unique_ptr<sim::Simulator> start(const sim::Scenario &scenario, QString *error)
{
    auto simulator = std::make_unique<sim::Simulator>(scenario);
    // Video must be turned off before start(), which brings the servers up.
    simulator->setRtspEnabled(false);
    if (!simulator->start(error))
        return nullptr;
    return simulator;
}

void usePardexLoginOf(const sim::Scenario &scenario)
{
    // Changes a copy of the current settings and puts it back, so the other settings survive. The
    // change is global and outlasts the calling test.
    Settings settings = Settings::current();
    settings.pardexControllerCredentials = {scenario.pardexLogin, scenario.pardexPassword};
    Settings::setCurrent(settings);
}

void useSite(const QUrl &supportSite, const sim::Scenario &scenario)
{
    Settings settings = Settings::current();
    settings.supportSite = supportSite;
    Settings::setCurrent(settings);
    // Comes after setCurrent() because it reads the current settings afresh; storing the local
    // copy later would overwrite the login it sets.
    usePardexLoginOf(scenario);
}

// Addresses and ports are taken from the scenario passed in, so to reach a running simulator pass
// that simulator's own scenario(), as connected() does. The camera is only created here, with no
// connection opened.
std::shared_ptr<Camera> cameraOnServer(
    const sim::Scenario &scenario, const QString &type, const QString &serverId, int number)
{
    const sim::ServerConfig *config = scenario.server(serverId);
    return CameraFactory::createCamera({.title = QStringLiteral("Under test"),
        .type = type,
        .link = {},
        .lan = config->lanAddress,
        .wan = config->wanAddress,
        .mac = {},
        .webPort = config->webPort,
        .commandPort = config->commandPort,
        .rtspPort = config->rtspPort,
        .cameraNumber = number,
        .relayType = QStringLiteral("Poussoir")});
}

sim::CameraConfig cameraOfType(const QString &type, const QString &serverId, int number)
{
    sim::CameraConfig camera;
    // Two cameras of one type get the same title; give one another title before looking them up by
    // title in connected() or frames().
    camera.title = type;
    camera.type = type;
    camera.serverId = serverId;
    camera.cameraNumber = number;
    return camera;
}

void storeSignIn(const sim::AccountConfig &account)
{
    KeyValueStore &store = KeyValueStore::instance();
    // Each runTask() finishes before the next begins, so the removal cannot wipe the records
    // written after it.
    runTask(store.removeAll());
    runTask(store.write(QStringLiteral("helpdeskCredentials"),
        HelpdeskCredentials{account.cookie(), account.customerId, account.login}.toString()));
    runTask(store.write(QStringLiteral("credentials"),
        Credentials{account.cameraLogin, account.cameraPassword}.toString()));
}

Credentials cameraLogin()
{
    return {QStringLiteral("viewer"), QStringLiteral("viewer-password")};
}

UserState signedIn()
{
    return UserState{LoadState<Credentials>::ofValue(cameraLogin()), {}};
}

sim::AccountConfig threeServerAccount(int block, const QString &login)
{
    const auto server = [block](const QString &id, int index, const QString &product) {
        sim::ServerConfig s;
        s.id = id;
        s.productNumber = product;
        s.mac = QStringLiteral("00:40:8c:ab:cd:%1").arg(index, 2, 10, QLatin1Char('0'));
        s.lanAddress = QStringLiteral("127.0.%1.%2").arg(block).arg(index);
        s.wanAddress = QStringLiteral("127.0.%1.%2").arg(block + 1).arg(index);
        return s;
    };
    sim::ServerConfig pardex = server(QStringLiteral("pardex"), 3, {});
    // The other two servers keep the default kind; frames() relies on this distinction to decide
    // whether to compare camera numbers.
    pardex.kind = sim::ServerConfig::Kind::Pardex;
    sim::AccountConfig account;
    account.login = login;
    account.password = login + QStringLiteral("-password");
    account.customerId = QString::number(block);
    // The same login that signedIn() holds, so a user state from there matches the servers of this
    // account.
    account.cameraLogin = cameraLogin().login;
    account.cameraPassword = cameraLogin().password;
    account.cookieName = QStringLiteral("session");
    account.cookieValue = login + QStringLiteral("-cookie");
    account.servers = {server(QStringLiteral("p7304"), 1, QStringLiteral("P7304")),
        server(QStringLiteral("single"), 2, QStringLiteral("P7214")), pardex};
    return account;
}

sim::Scenario scenarioOf(const sim::AccountConfig &account)
{
    sim::Scenario scenario;
    scenario.accounts = {account};
    return scenario;
}

sim::Scenario threeServerSite(int block, const QString &login)
{
    sim::AccountConfig account = threeServerAccount(block, login);
    account.cameras = {cameraOfType(QStringLiteral("Vorel"), QStringLiteral("p7304")),
        cameraOfType(QStringLiteral("TARSEL"), QStringLiteral("single")),
        cameraOfType(QStringLiteral("Pardex1"), QStringLiteral("pardex"))};
    return scenarioOf(account);
}

// The result is a separate scenario, to be run by a second simulator beside the one for `site`.
// The ports are copied from `site`, so it has to hold the ports really in use for the device to
// stand in at the same ones.
sim::Scenario otherDeviceAt(
    const sim::Scenario &site, const QString &serverId, const QString &address, int macDelayMs)
{
    const sim::ServerConfig &server = *site.server(serverId);
    sim::ServerConfig device;
    device.id = QStringLiteral("other-device");
    device.mac = QStringLiteral("00:40:8C:EE:EE:01");
    device.lanAddress = address;
    device.wanAddress = QStringLiteral("127.255.0.1");
    // The device is meant to be found at `address` only; its WAN address is a filler that it does
    // not answer at.
    device.answersAtWan = false;
    device.webPort = server.webPort;
    device.commandPort = server.commandPort;
    device.rtspPort = server.rtspPort;
    device.fault = sim::Fault::delay(macDelayMs, QStringLiteral("MACAddress"));
    // Copying the whole account keeps its camera login. Its servers are then replaced and its
    // cameras cleared, since they name server ids that are no longer in the list.
    sim::AccountConfig owner = *site.accountOfServer(serverId);
    owner.servers = {device};
    owner.cameras.clear();
    return scenarioOf(owner);
}

std::shared_ptr<Camera> connected(const sim::Simulator &simulator, const QString &title)
{
    const sim::CameraConfig *config = simulator.scenario().camera(title);
    auto camera = cameraOnServer(
        simulator.scenario(), config->type, config->serverId, config->cameraNumber);
    // The class the factory chose decides the channel; whatever is not a Pardex is handled as an
    // Axis camera.
    if (auto *pardex = camera->as<CameraPardex>()) {
        pardex->initHttp(camera->lan(), camera->commandPort());
    } else {
        auto *axis = camera->as<CameraAxis>();
        axis->setAxisServerFirmwareVersion(QStringLiteral("5.51"));
        // Blocks until the socket task ends and rethrows its failure, so a refused connection
        // surfaces here and no camera is returned. The firmware version is set beforehand so that
        // it is already known when the socket opens.
        runTask(axis->initSocket(camera->lan(), camera->commandPort()));
    }
    return camera;
}

// Filters the whole log on each call. For camera 1 on "p7304", a decoded frame from that server
// naming camera 1 is kept, while one naming camera 2 or one with "ok" false is dropped.
QList<QJsonObject> frames(const sim::Simulator &simulator, const QString &title)
{
    const sim::CameraConfig *config = simulator.scenario().camera(title);
    // A Pardex controller drives one camera: its frames name none.
    const bool axis = simulator.scenario().server(config->serverId)->isAxis();
    QList<QJsonObject> received;
    for (const QJsonObject &event : simulator.events(QStringLiteral("frame"))) {
        if (event.value(QStringLiteral("server")).toString() == config->serverId
            && event.value(QStringLiteral("ok")).toBool()
            && (!axis || event.value(QStringLiteral("camera")).toInt() == config->cameraNumber))
            received << event;
    }
    return received;
}

QStringList commands(const sim::Simulator &simulator, const QString &title)
{
    QStringList names;
    for (const QJsonObject &event : frames(simulator, title))
        names << event.value(QStringLiteral("command")).toString();
    return names;
}

bool CameraSite::start(const sim::Scenario &scenario, QString *error)
{
    sim = simfixture::start(scenario, error);
    // On failure `sim` stays null and the settings are untouched. On success only the Pardex login
    // is set; the support site keeps its earlier value.
    if (!sim)
        return false;
    usePardexLoginOf(sim->scenario());
    return true;
}

std::shared_ptr<Camera> CameraSite::connect(const QString &title)
{
    // Switches what frames() and commands() report without clearing the log, so reconnecting a
    // camera also brings back the frames it received earlier.
    underTest = title;
    return connected(*sim, title);
}

QList<QJsonObject> CameraSite::frames() const
{
    return simfixture::frames(*sim, underTest);
}

QStringList CameraSite::commands() const
{
    return simfixture::commands(*sim, underTest);
}

QList<QJsonObject> httpEvents(const sim::Simulator &simulator, const QString &serverId)
{
    QList<QJsonObject> events;
    for (const QJsonObject &event : simulator.events(QStringLiteral("http"))) {
        if (event.value(QStringLiteral("server")).toString() == serverId)
            events << event;
    }
    return events;
}

QStringList httpQueries(const sim::Simulator &simulator, const QString &serverId)
{
    QStringList queries;
    // The question mark is added even when the query is empty: a request for "/a" without one
    // reads "/a?", and expected texts must include it.
    for (const QJsonObject &event : httpEvents(simulator, serverId))
        queries << event.value(QStringLiteral("path")).toString() + QLatin1Char('?')
                + event.value(QStringLiteral("query")).toString();
    return queries;
}

} // namespace simfixture
