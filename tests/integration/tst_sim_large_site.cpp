// The generated large site: its block of servers and how each kind of server behaves on the wire.
#include "support/test_main.h"

#include "support/sim_test_http.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/scenario_json.h"
#include "sim/simulator.h"

#include <QSet>

using namespace sim;
using namespace simtest;

// Checks the generator of large sites and the servers it produces. Some tests examine a scenario
// directly for its layout, its limits and its JSON form; others send HTTP requests to a simulator
// that initTestCase() starts once. Servers are found by ids such as "site-3", whose number fixes
// their role, so a change in the generator's order affects blockOfServers() and the request tests
// alike.
class TestSimLargeSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void blockOfServers();
    void cameraCountLimits_data();
    void cameraCountLimits();
    void serversBehaveByRole_data();
    void serversBehaveByRole();
    void otherMacServerReportsItsOwn();

private:
    std::unique_ptr<Simulator> m_sim;
};

void TestSimLargeSite::initTestCase()
{
    // 20 cameras make exactly one block, site-0 to site-10, which contains every role that the
    // tests ask for.
    m_sim = std::make_unique<Simulator>(largeSiteScenario(20));
    m_sim->setRtspEnabled(false);
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
}

// Pins down the layout of a block. The first 20 cameras fill eleven servers; the remaining two
// start site-11, which therefore has 2 cameras where the matching site-0 has 4.
void TestSimLargeSite::blockOfServers()
{
    // One block and the start of the next, which ends part-way through a 4-camera server.
    const Scenario scenario = largeSiteScenario(22);
    scenario.validate();
    QCOMPARE(scenario.accounts.size(), 1);
    const AccountConfig &account = scenario.accounts.first();
    QCOMPARE(account.cameras.size(), 22);
    QCOMPARE(account.servers.size(), 12);
    QCOMPARE(account.cameras.first().title, QStringLiteral("Site camera 01"));
    QCOMPARE(scenario.camerasOfServer(QStringLiteral("site-0")).size(), 4);
    QCOMPARE(scenario.camerasOfServer(QStringLiteral("site-11")).size(), 2);

    // A set drops duplicates, so 12 servers must give 24 entries. Any address shared between
    // servers, or between the two sides of one server, would make it smaller.
    QSet<QString> addresses;
    for (const ServerConfig &server : account.servers) {
        addresses << server.lanAddress << server.wanAddress;
        // Camera type and server kind have to agree in both directions: the controller's cameras
        // have its type, and no other camera does.
        const bool pardex = !server.isAxis();
        for (const CameraConfig *camera : scenario.camerasOfServer(server.id))
            QCOMPARE(camera->type == QStringLiteral("Pardex1"), pardex);
    }
    QCOMPARE(addresses.size(), 2 * account.servers.size());

    const auto server = [&](const char *id) { return *scenario.server(QString::fromLatin1(id)); };
    QCOMPARE(server("site-1").kind, ServerConfig::Kind::Pardex);
    QVERIFY(server("site-3").answersAtLan && !server("site-3").answersAtWan);
    QVERIFY(server("site-5").macReported() != server("site-5").mac);
    QVERIFY(!server("site-7").answersAtLan && server("site-7").answersAtWan);
    QVERIFY(!server("site-8").answersAtLan && !server("site-8").answersAtWan);
    QCOMPARE(server("site-10").fault.kind, Fault::Kind::NeverAnswer);

    const Scenario copy = scenarioFromJson(scenarioToJson(scenario));
    // Both sides are compared in JSON form, so this covers whatever scenarioToJson() writes.
    QCOMPARE(scenarioToJson(copy), scenarioToJson(scenario));
}

void TestSimLargeSite::cameraCountLimits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("largest") << kLargeSiteMaxCameras << true;
    QTest::newRow("beyond") << kLargeSiteMaxCameras + 1 << false;
}

// Bad counts are reported by an exception and not by an empty or shortened scenario. Reaching the
// line after the call means the count was taken, so accepted must be true there and false in the
// handler. Both ends of the range are tested with the value just outside it: 0 and 1, the maximum
// and one more.
void TestSimLargeSite::cameraCountLimits()
{
    QFETCH(int, count);
    QFETCH(bool, accepted);
    try {
        const Scenario scenario = largeSiteScenario(count);
        QVERIFY(accepted);
        QCOMPARE(scenario.accounts.first().cameras.size(), count);
    } catch (const ScenarioError &) {
        QVERIFY(!accepted);
    }
}

void TestSimLargeSite::serversBehaveByRole_data()
{
    QTest::addColumn<QString>("serverId");
    QTest::addColumn<bool>("atWan");
    QTest::addColumn<int>("status"); // 0: no answer
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    // Refused and silent are told apart by the error, as both give status 0. An address where
    // nobody listens fails at once, while site-10 leaves the request open until the client gives
    // up, which Qt reports as OperationCanceledError.
    const auto refused = QNetworkReply::ConnectionRefusedError;
    QTest::newRow("shared server at lan") << "site-0" << false << 200 << QNetworkReply::NoError;
    QTest::newRow("Pardex at wan") << "site-1" << true << 200 << QNetworkReply::NoError;
    QTest::newRow("lan-only server at wan") << "site-3" << true << 0 << refused;
    QTest::newRow("wan-only server at lan") << "site-7" << false << 0 << refused;
    QTest::newRow("offline server at wan") << "site-8" << true << 0 << refused;
    QTest::newRow("silent server at lan")
        << "site-10" << false << 0 << QNetworkReply::OperationCanceledError;
}

void TestSimLargeSite::serversBehaveByRole()
{
    QFETCH(QString, serverId);
    QFETCH(bool, atWan);
    QFETCH(int, status);
    QFETCH(QNetworkReply::NetworkError, error);
    const ServerConfig *server = m_sim->scenario().server(serverId);
    const QUrl url = httpUrl(atWan ? server->wanAddress : server->lanAddress, server->webPort);
    // The short limit of 500 is there for the silent server, whose row would otherwise have to sit
    // out a longer wait.
    const Reply reply = send(requestTo(url, QStringLiteral("/")), "GET", {}, nullptr, 500);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.error, error);
}

// Asks site-5 for its MAC address over HTTP. The reply must contain the reported address and must
// not contain the configured one; the second check would catch a server that sent both.
void TestSimLargeSite::otherMacServerReportsItsOwn()
{
    const ServerConfig *server = m_sim->scenario().server(QStringLiteral("site-5"));
    const AccountConfig &account = m_sim->scenario().accounts.first();
    QNetworkRequest request = requestTo(httpUrl(server->lanAddress, server->webPort),
        QStringLiteral("/axis-cgi/param.cgi?action=list&group=Network.eth0.MACAddress"));
    // The login is taken from the generated account, so the test does not depend on what the
    // generator chose.
    request.setRawHeader("Authorization", basic(account.cameraLogin, account.cameraPassword));
    const Reply reply = send(request);
    QCOMPARE(reply.status, 200);
    QVERIFY2(reply.body.contains(server->reportedMac.toLatin1()), reply.body.constData());
    QVERIFY2(!reply.body.contains(server->mac.toLatin1()), reply.body.constData());
}

ORVANTO_TEST_MAIN(TestSimLargeSite)
#include "tst_sim_large_site.moc"
