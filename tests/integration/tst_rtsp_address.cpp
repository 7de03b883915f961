// The stream address as a media player uses it against the simulated servers.
#include "support/test_main.h"

#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "model/camera_models/camera_axis.h"
#include "settings/settings.h"
#include "utils/secret_mask.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QProcess>

namespace {

// Characters that mean something in an address, in both login and password. No colon in the
// login: an answer to Basic cannot carry one, and FFmpeg's answer to Digest (the servers' default)
// takes the login to end at the first.
const QString kLogin = QStringLiteral("vi@ew/er");
// Since its raw form holds delimiters, it cannot appear in a correctly encoded address; the test
// relies on this when it looks for it there.
const QString kPassword = QStringLiteral("p@ss:w/rd%");
// Given to the simulator in scenario() and to the program through Settings in initTestCase; the
// two have to agree. It differs from kPassword, so that a mix-up of the two logins can be noticed.
const QString kPardexPassword = QStringLiteral("kt:20/48@");

// Two servers on loopback addresses of their own, each with one camera. LAN and WAN addresses
// differ, so it matters which of them ends up in the stream address.
sim::Scenario scenario()
{
    sim::ServerConfig axis;
    axis.id = QStringLiteral("p7304");
    axis.productNumber = QStringLiteral("P7304");
    axis.mac = QStringLiteral("00:40:8C:30:00:01");
    axis.lanAddress = QStringLiteral("127.0.41.1");
    axis.wanAddress = QStringLiteral("127.0.42.1");
    sim::ServerConfig pardex;
    pardex.id = QStringLiteral("pardex");
    pardex.kind = sim::ServerConfig::Kind::Pardex;
    pardex.mac = QStringLiteral("00:40:8C:30:00:02");
    pardex.lanAddress = QStringLiteral("127.0.41.2");
    pardex.wanAddress = QStringLiteral("127.0.42.2");

    sim::AccountConfig account;
    account.login = QStringLiteral("streams");
    account.password = QStringLiteral("streams-password");
    account.customerId = QStringLiteral("7");
    // The login for the cameras, separate from the account's own login above. This is the pair
    // that the test hands to rtspUrl.
    account.cameraLogin = kLogin;
    account.cameraPassword = kPassword;
    account.cookieName = QStringLiteral("session");
    account.cookieValue = QStringLiteral("streams");
    account.servers = {axis, pardex};
    sim::CameraConfig second;
    second.title = QStringLiteral("Second input");
    second.type = QStringLiteral("QUIRO-HD");
    second.serverId = axis.id;
    // Not the first input, so that an address without the camera number would not ask for the same
    // stream.
    second.cameraNumber = 2;
    sim::CameraConfig controller;
    controller.title = QStringLiteral("Controller");
    controller.type = QStringLiteral("Pardex1");
    controller.serverId = pardex.id;
    account.cameras = {second, controller};

    sim::Scenario result;
    result.accounts = {account};
    result.pardexPassword = kPardexPassword;
    return result;
}

} // namespace

class TestRtspAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mpvPlaysTheAddress_data();
    void mpvPlaysTheAddress();

private:
    std::unique_ptr<sim::Simulator> m_simulator;
};

void TestRtspAddress::initTestCase()
{
    // Skipping here skips the whole test class, so the test function can count on m_simulator
    // being set.
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
        QSKIP("mpv is not installed");
    m_simulator = std::make_unique<sim::Simulator>(scenario());
    QString error;
    QVERIFY2(m_simulator->start(&error), qPrintable(error));
    // A changed copy of the current settings, so that the other values stay as they are. It has to
    // be in place before an address is built for the Pardex camera.
    Settings settings = Settings::current();
    settings.pardexControllerCredentials = {QStringLiteral("admin"), kPardexPassword};
    Settings::setCurrent(settings);
}

// `position` is the stream quality handed to rtspUrl, 0 for low and 3 for extreme. Between them
// the rows cover both kinds of server.
void TestRtspAddress::mpvPlaysTheAddress_data()
{
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("cameraNumber");
    QTest::addColumn<int>("position");
    QTest::newRow("P7304 camera 2, low")
        << QStringLiteral("p7304") << QStringLiteral("QUIRO-HD") << 2 << 0;
    QTest::newRow("Pardex, extreme")
        << QStringLiteral("pardex") << QStringLiteral("Pardex1") << 1 << 3;
}

void TestRtspAddress::mpvPlaysTheAddress()
{
    QFETCH(QString, serverId);
    QFETCH(QString, type);
    QFETCH(int, cameraNumber);
    QFETCH(int, position);

    // The result is used without a check, so the rows may only name servers that scenario()
    // defines.
    const sim::ServerConfig *server = m_simulator->scenario().server(serverId);
    const auto camera = CameraFactory::createCamera({.title = QStringLiteral("Under test"),
        .type = type,
        .link = {},
        .lan = server->lanAddress,
        .wan = server->wanAddress,
        .mac = {},
        .webPort = server->webPort,
        .commandPort = server->commandPort,
        .rtspPort = server->rtspPort,
        .cameraNumber = cameraNumber,
        .relayType = {}});
    if (auto *axis = camera->as<CameraAxis>())
        axis->setAxisServerModel(server->productNumber);
    const auto state = CameraState::fromCamera(camera).copyWith({.ip = server->wanAddress});
    const QString address = camera->rtspUrl(state, {kLogin, kPassword}, position);
    QVERIFY(!address.contains(kPassword));

    QProcess mpv;
    // No user configuration can change the run, and the null outputs let it work without a screen
    // or sound. mpv ends by itself after three frames, and its network timeout of 10 s lies below
    // the 30 s allowed for the process.
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
            QStringLiteral("--frames=3"), QStringLiteral("--network-timeout=10"),
            QStringLiteral("--rtsp-transport=tcp"), address});
    QVERIFY(mpv.waitForFinished(30000));
    const QString output
        = QString::fromUtf8(mpv.readAllStandardOutput() + mpv.readAllStandardError());
    // mpv may print the address it was given, so passwords are masked before its output goes into
    // the test log.
    QVERIFY2(mpv.exitCode() == 0, qPrintable(maskUrlPasswords(output)));

    // The server played that stream to us (its events come from the RTSP thread).
    const auto played = [&] {
        for (const QJsonObject &event : m_simulator->events(QStringLiteral("rtsp"))) {
            // The events of earlier rows are not cleared. Comparing the server is enough as long
            // as each row uses another one; a second row for the same server would find the old
            // "play".
            if (event.value(QStringLiteral("server")).toString() == serverId
                && event.value(QStringLiteral("event")).toString() == QStringLiteral("play"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(played());
}

ORVANTO_TEST_MAIN(TestRtspAddress)

#include "tst_rtsp_address.moc"
