// The simulated Axis video servers and Pardex controllers over HTTP.
#include "support/test_main.h"

#include "support/sim_test_http.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QTcpSocket>

using namespace sim;
using namespace simtest;

// Checks over real HTTP and TCP connections how the simulated video servers and controller
// authenticate, answer parameter requests, switch ports, restart and fail. initTestCase() starts
// one simulator for the tests to share, and axis() and pardex() turn a server of its scenario into
// a request for the right address and port. The tests compare the replies, and often the
// simulator's own state or event log, with what they expect. Port states, restart counts and
// events stay in the shared simulator, so an exact count holds only while no other test touches
// the same server; pardexCommands() starts a simulator per row instead.
class TestSimCameraServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void vapixNeedsTheCameraLogin_data();
    void vapixNeedsTheCameraLogin();
    void vapixParameters_data();
    void vapixParameters();
    void ioPortsSwitchAndReadBack();
    void connectionCheckAnswersWhereTheServerIs_data();
    void connectionCheckAnswersWhereTheServerIs();
    void restartDropsTheCommandSocket();
    void pardexNeedsAuthenticate_data();
    void pardexNeedsAuthenticate();
    void pardexCommands_data();
    void pardexCommands();
    void pardexMacAndRestartOnTheWebPort();
    void serverFaults();

private:
    QNetworkRequest axis(
        const QString &serverId, const QString &pathAndQuery, bool wan = false) const;
    QNetworkRequest pardex(const QString &pathAndQuery, bool web) const;

    // Started once in initTestCase() and kept for the whole run. What a test leaves behind, such
    // as an active port or a restart, is still there for the next one.
    std::unique_ptr<Simulator> m_sim;
    // Ready-made header value with the camera login, sent as "Authorization" to the video servers
    // and for the MAC address request on the controller's web port.
    QByteArray m_authorization;
    // Ready-made header value with the controller's own login. It goes in a header named
    // "Authenticate"; pardexNeedsAuthenticate() shows that the same value under "Authorization"
    // gets a 401.
    QByteArray m_authenticate;
};

// Qt Test runs this before the other slots and skips them if a check here fails, so they can use
// m_sim and the two header values without testing them first.
void TestSimCameraServers::initTestCase()
{
    m_sim = std::make_unique<Simulator>(demoScenario());
    m_sim->setRtspEnabled(false);
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
    m_authorization = basic(QStringLiteral("operateur"), QStringLiteral("cam-2468"));
    m_authenticate = basic(QStringLiteral("admin"), QStringLiteral("kt20481937"));
}

// Builds a request to the server's web port, at its internet address if wan is set and at its
// local address otherwise. It adds no login, so each test chooses its own headers. The id must be
// one of the scenario, as the result of the lookup is dereferenced directly. Nothing here depends
// on the kind of server, which is why the connection check can use it for the controller too.
QNetworkRequest TestSimCameraServers::axis(
    const QString &serverId, const QString &pathAndQuery, bool wan) const
{
    const ServerConfig *s = m_sim->scenario().server(serverId);
    return requestTo(httpUrl(wan ? s->wanAddress : s->lanAddress, s->webPort), pathAndQuery);
}

// The controller has two HTTP ports with different duties: commands go to the command port, while
// the MAC address request and the restart go to the web port. The web flag picks between them.
QNetworkRequest TestSimCameraServers::pardex(const QString &pathAndQuery, bool web) const
{
    const ServerConfig *s = m_sim->scenario().server(QStringLiteral("pardex"));
    return requestTo(httpUrl(s->lanAddress, web ? s->webPort : s->commandPort), pathAndQuery);
}

void TestSimCameraServers::vapixNeedsTheCameraLogin_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("camera login") << basic(QStringLiteral("operateur"), QStringLiteral("cam-2468"))
                                  << 200;
    QTest::newRow("none") << QByteArray() << 401;
    QTest::newRow("wrong password")
        << basic(QStringLiteral("operateur"), QStringLiteral("cam-2469")) << 401;
    // The user name alone is right here, so a server that compared only the name would fail this
    // row.
    QTest::newRow("empty password") << basic(QStringLiteral("operateur"), QString()) << 401;
    // This login belongs to another service, and a camera server has to refuse it although it is
    // well formed.
    QTest::newRow("support-site login")
        << basic(QStringLiteral("demo"), QStringLiteral("demo-orvanto")) << 401;
    // The last two rows send values that cannot be read as a Basic login at all. They must end in
    // the same 401 as a wrong password, not in another error.
    QTest::newRow("not Base64") << QByteArray("Basic ***") << 401;
    QTest::newRow("bearer") << QByteArray("Bearer abc") << 401;
}

void TestSimCameraServers::vapixNeedsTheCameraLogin()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    QNetworkRequest request = axis(QStringLiteral("korvel"),
        QStringLiteral("/axis-cgi/param.cgi?action=list&group=root.Brand.ProdNbr"));
    // The "none" row has to leave the header out altogether, which is a different request from one
    // with an empty header value.
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    const Reply reply = send(request);
    QCOMPARE(reply.status, status);
    // A 401 must also tell the client which scheme to use. Header names are case-insensitive in
    // HTTP, so the name is lowered before it is compared, and the end iterator is ruled out before
    // the value is read.
    if (status == 401) {
        const auto header = std::find_if(reply.headers.begin(), reply.headers.end(),
            [](const auto &h) { return h.first.toLower() == "www-authenticate"; });
        QVERIFY(header != reply.headers.end() && header->second.startsWith("Basic realm="));
    }
}

void TestSimCameraServers::vapixParameters_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("group");
    // Qt Test stores a plain string literal as a QString, so the values of this column have to be
    // wrapped in QByteArray to match its type.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("product number")
        << "p7304"
        << "root.Brand.ProdNbr" << QByteArray("root.Brand.ProdNbr=P7304\n");
    // The group is asked for without "root." here and with it in the row above; the reply names
    // the parameter with "root." in both cases.
    QTest::newRow("firmware") << "tarsel-r"
                              << "Properties.Firmware.Version"
                              << QByteArray("root.Properties.Firmware.Version=5.02\n");
    QTest::newRow("MAC address") << "korvel"
                                 << "Network.eth0.MACAddress"
                                 << QByteArray("root.Network.eth0.MACAddress=00:40:8C:10:00:01\n");
    // This server reports an address other than the one configured for it, so a client can be
    // tested against a device that was swapped or mixed up.
    QTest::newRow("another MAC than configured")
        << "tarsel-other-mac"
        << "Network.eth0.MACAddress"
        << QByteArray("root.Network.eth0.MACAddress=00:40:8C:99:00:0D\n");
    // An unknown group is reported in the body only: vapixParameters() still expects status 200,
    // and the message repeats the group exactly as it was sent, without adding "root.".
    QTest::newRow("unknown group")
        << "korvel"
        << "Foo.Bar" << QByteArray("# Error: Error -1 getting param in group 'Foo.Bar'\n");
}

void TestSimCameraServers::vapixParameters()
{
    QFETCH(QString, server);
    QFETCH(QString, group);
    QFETCH(QByteArray, body);
    QNetworkRequest request
        = axis(server, QStringLiteral("/axis-cgi/param.cgi?action=list&group=") + group);
    request.setRawHeader("Authorization", m_authorization);
    const Reply reply = send(request);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, body);
}

void TestSimCameraServers::ioPortsSwitchAndReadBack()
{
    // Sends an authorized request to the internet address of the p7304 server. Each call is an
    // HTTP request of its own, which matters for the event lookup at the end of this test.
    const auto get = [&](const QString &path) {
        QNetworkRequest request = axis(QStringLiteral("p7304"), path, true);
        request.setRawHeader("Authorization", m_authorization);
        return send(request);
    };
    QCOMPARE(get(QStringLiteral("/axis-cgi/io/port.cgi?check=3")).body, QByteArray("port3=0\n"));
    QCOMPARE(
        get(QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I2.Output.Active=open")).body,
        QByteArray("OK\n"));
    QVERIFY(m_sim->ioPortActive(QStringLiteral("p7304"), 2));
    QCOMPARE(get(QStringLiteral("/axis-cgi/io/port.cgi?check=3")).body, QByteArray("port3=1\n"));
    QCOMPARE(get(QStringLiteral("/axis-cgi/io/port.cgi?check=1")).body, QByteArray("port1=0\n"));

    // On a P7304 the Vorel light of camera n is port n - 1.
    QVERIFY(!m_sim->cameraState(QStringLiteral("Atelier B"))->light);
    get(QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I1.Output.Active=open"));
    // Atelier B is camera 2, so port I1 switches its light. Atelier A is camera 1 and belongs to
    // I0, so it must stay dark.
    QVERIFY(m_sim->cameraState(QStringLiteral("Atelier B"))->light);
    QVERIFY(!m_sim->cameraState(QStringLiteral("Atelier A"))->light);
    get(QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I1.Output.Active=closed"));
    QVERIFY(!m_sim->cameraState(QStringLiteral("Atelier B"))->light);

    // Two updates that must be refused: I9 is not a port of this server, and "on" is not a value
    // it takes, unlike "open" and "closed". The check after them makes sure that the refused value
    // left port 0 inactive.
    QVERIFY(get(QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I9.Output.Active=open"))
                .body.startsWith("# Request failed"));
    QVERIFY(get(QStringLiteral("/axis-cgi/param.cgi?action=update&IOPort.I0.Output.Active=on"))
                .body.startsWith("# Request failed"));
    QVERIFY(!m_sim->ioPortActive(QStringLiteral("p7304"), 0));
    // Counts back over the requests above: the last event is the refused I0 update, the one before
    // it the refused I9 update, and the third from the end is the one that closed I1. Another
    // get() between that update and this line would shift the index.
    const QJsonObject event = m_sim->events(QStringLiteral("http"))
                                  .at(m_sim->events(QStringLiteral("http")).size() - 3);
    QCOMPARE(event.value(QStringLiteral("ioPort")).toInt(), 1);
    QCOMPARE(event.value(QStringLiteral("active")).toBool(), false);
}

void TestSimCameraServers::connectionCheckAnswersWhereTheServerIs_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("wan");
    // 0 stands for no HTTP answer at all, as opposed to an answer with an error status.
    QTest::addColumn<int>("status");
    QTest::newRow("local address") << "korvel" << false << 200;
    QTest::newRow("internet address") << "korvel" << true << 200;
    // The same server appears in two rows because its two addresses must behave differently:
    // nothing answers at the local one, while the internet one gives 200.
    QTest::newRow("internet-only server, local address") << "merrow-wan" << false << 0;
    QTest::newRow("internet-only server, internet address") << "merrow-wan" << true << 200;
    QTest::newRow("offline server") << "sellic-offline" << true << 0;
    QTest::newRow("Pardex controller") << "pardex" << false << 200;
}

void TestSimCameraServers::connectionCheckAnswersWhereTheServerIs()
{
    QFETCH(QString, server);
    QFETCH(bool, wan);
    QFETCH(int, status);
    QNetworkRequest request = axis(server, QStringLiteral("/"), wan);
    // The request carries the site's session cookie but no camera login, as a plain request for
    // "/" needs none.
    request.setRawHeader("Cookie", m_sim->scenario().accounts.first().cookie().toUtf8());
    const Reply reply = send(request);
    QCOMPARE(reply.status, status);
    // Without an answer there is no request of this row to look up, and last() could return the
    // event of an earlier one.
    if (status == 0)
        return;
    const QJsonObject event = m_sim->events(QStringLiteral("http")).last();
    QCOMPARE(event.value(QStringLiteral("check")).toBool(), true);
    QCOMPARE(event.value(QStringLiteral("cookie"))
                 .toObject()
                 .value(QStringLiteral("account"))
                 .toString(),
        QStringLiteral("demo"));
    // No Authorization header was sent, so the event must not have such an entry, not even an
    // empty one.
    QVERIFY(!event.contains(QStringLiteral("authorization")));
}

// A restart has to do three things: count once, switch the camera off and drop an open command
// connection. The test therefore opens a command socket and powers the camera first; without that,
// the checks after the restart would hold even if it did nothing.
void TestSimCameraServers::restartDropsTheCommandSocket()
{
    const ServerConfig *s = m_sim->scenario().server(QStringLiteral("grendo"));
    QTcpSocket socket;
    socket.connectToHost(s->lanAddress, s->commandPort);
    QVERIFY(socket.waitForConnected(2000));
    // Two frames in one write: 01 02 F0 01 04 03 selects camera 1 on the video switch, and 01 02
    // FF FF 41 04 03 switches it on, with the two-byte address that older firmware wants.
    socket.write(QByteArray::fromHex("0102F00104030102FFFF410403"));
    QTRY_VERIFY(m_sim->cameraState(QStringLiteral("Hangar"))->power);
    QNetworkRequest request
        = axis(QStringLiteral("grendo"), QStringLiteral("/axis-cgi/admin/restart.cgi"));
    // The refused attempt must not restart anything. The count of exactly 1 further down proves
    // that only the authorized request did.
    QCOMPARE(send(request, "POST").status, 401);
    request.setRawHeader("Authorization", m_authorization);
    QCOMPARE(send(request, "POST").status, 200);
    QCOMPARE(m_sim->restartCount(QStringLiteral("grendo")), 1);
    QVERIFY(!m_sim->cameraState(QStringLiteral("Hangar"))->power);
    // The disconnect reaches this socket through the event loop, so the state is polled instead of
    // being read once.
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

void TestSimCameraServers::pardexNeedsAuthenticate_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("status");
    // The controller's login is used twice, under the right header name and under "Authorization",
    // so that the name is the only difference between the 200 and the 401.
    const QByteArray controller = basic(QStringLiteral("admin"), QStringLiteral("kt20481937"));
    QTest::newRow("Authenticate, controller login")
        << QByteArray("Authenticate") << controller << 200;
    QTest::newRow("no header") << QByteArray() << QByteArray() << 401;
    QTest::newRow("Authorization instead") << QByteArray("Authorization") << controller << 401;
    QTest::newRow("customer's camera login")
        << QByteArray("Authenticate")
        << basic(QStringLiteral("operateur"), QStringLiteral("cam-2468")) << 401;
}

void TestSimCameraServers::pardexNeedsAuthenticate()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    QFETCH(int, status);
    QNetworkRequest request = pardex(QStringLiteral("/act/p"), false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!header.isEmpty())
        request.setRawHeader(header, value);
    // The body is a stop command, which leaves the shared controller at rest in the row where it
    // is accepted.
    QCOMPARE(send(request, "POST", "z&baud=19200n81&cmd=0xff010000000001").status, status);
}

void TestSimCameraServers::pardexCommands_data()
{
    QTest::addColumn<QStringList>("texts");
    // Names a key in the JSON form of the camera state. Each row sends its texts in order and then
    // looks at this one value.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    // The pan codes are swapped compared with the serial frames in TestSimFrames: here 04 turns
    // right and 02 left, there 02 turns right and 04 left.
    QTest::newRow("panRight carries 04")
        << QStringList{"z&baud=19200n81&cmd=0xff010004670019"} << "pan" << QVariant(5);
    QTest::newRow("panLeft carries 02")
        << QStringList{"z&baud=19200n81&cmd=0xff010002670017"} << "pan" << QVariant(-5);
    QTest::newRow("tiltUp") << QStringList{"z&baud=19200n81&cmd=0xff01000800671d"} << "tilt"
                            << QVariant(5);
    QTest::newRow("tiltDown") << QStringList{"z&baud=19200n81&cmd=0xff010010006725"} << "tilt"
                              << QVariant(-5);
    QTest::newRow("zoomPlus") << QStringList{"z&baud=19200n81&cmd=0xff010020000021"} << "zoom"
                              << QVariant(2);
    // Zoom starts at 1, which is also its lower limit, so one step down leaves it there.
    QTest::newRow("zoomMinus stays at 1")
        << QStringList{"z&baud=19200n81&cmd=0xff010040000041"} << "zoom" << QVariant(1);
    // The pan before the stop gives it a movement to end. A null QString compares equal to an
    // empty one, so the row expects an empty movement.
    QTest::newRow("stopCommandLoop") << QStringList{"z&baud=19200n81&cmd=0xff010004670019",
        "z&baud=19200n81&cmd=0xff010000000001"}
                                     << "movement" << QVariant(QString());
    QTest::newRow("rail forward") << QStringList{"p&ff0102ff440403"} << "railDirection"
                                  << QVariant(1);
    QTest::newRow("rail backward")
        << QStringList{"p&ff0102ff420403"} << "railDirection" << QVariant(-1);
    QTest::newRow("rail stop") << QStringList{"p&ff0102ff440403", "p&ff0102ff450403"}
                               << "railDirection" << QVariant(0);
    // The level is inverted: 0 switches the light on and 1 switches it off. The second row
    // switches it on first, so that the "off" has an effect to show.
    QTest::newRow("light on is level 0")
        << QStringList{"i&num&0&level&0"} << "light" << QVariant(true);
    QTest::newRow("light off is level 1")
        << QStringList{"i&num&0&level&0", "i&num&0&level&1"} << "light" << QVariant(false);
    // Pan goes from 0 to 5, preset 6 stores 5, panLeft returns it to 0, and the recall brings back
    // 5. If either preset command were lost, the result would be 0. The preset commands go at 9600
    // baud and the movements at 19200.
    QTest::newRow("setPreset(6) then goToPreset(6)")
        << QStringList{"z&baud=19200n81&cmd=0xff010004670019",
               "z&baud=9600n81&cmd=0xff01000300060a", "z&baud=19200n81&cmd=0xff010002670017",
               "z&baud=9600n81&cmd=0xff01000700060e"}
        << "pan" << QVariant(5);
    // The bytes are those of panRight, sent at the speed that belongs to presets. The request is
    // still answered with 200, but pan stays at 0. pardexCommands() looks for this row by its
    // name, so a new name has to be changed there as well.
    QTest::newRow("preset at the wrong speed does nothing")
        << QStringList{"z&baud=9600n81&cmd=0xff010004670019"} << "pan" << QVariant(0);
}

void TestSimCameraServers::pardexCommands()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // A fresh controller per row: the state starts at rest.
    Simulator simulator(demoScenario());
    simulator.setRtspEnabled(false);
    QVERIFY(simulator.start());
    // Address and port must come from this simulator. m_sim is running at the same time with a
    // controller of its own, and commands sent there would not change the state read below.
    const ServerConfig *s = simulator.scenario().server(QStringLiteral("pardex"));
    // currentDataTag() returns a char pointer; the QLatin1String makes this a comparison of the
    // text and not of two addresses. The warning is announced for this row alone because Qt Test
    // fails a test whose announced message never comes.
    if (QTest::currentDataTag() == QLatin1String("preset at the wrong speed does nothing"))
        QTest::ignoreMessage(
            QtWarningMsg, "orvanto-sim: protocol error at pardex: panRight needs 19200n81");
    for (const QString &text : texts) {
        QNetworkRequest request
            = requestTo(httpUrl(s->wanAddress, s->commandPort), QStringLiteral("/act/p"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authenticate", m_authenticate);
        QCOMPARE(send(request, "POST", text.toUtf8()).status, 200);
    }
    // The state is read through toJson(), so one test body can check numbers, flags and strings by
    // field name.
    const QJsonObject state = simulator.cameraState(QStringLiteral("Serre"))->toJson();
    QCOMPARE(state.value(field).toVariant(), value);
}

// The web port asks for different logins depending on the request: the camera login under
// "Authorization" for the MAC address, the controller login under "Authenticate" for the restart,
// whose body is "b".
void TestSimCameraServers::pardexMacAndRestartOnTheWebPort()
{
    QNetworkRequest mac = pardex(QStringLiteral("/act/p?g&NETWORK.MacAddr"), true);
    QCOMPARE(send(mac).status, 401);
    mac.setRawHeader("Authorization", m_authorization);
    const Reply reply = send(mac);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray("NETWORK.MacAddr=00:1a:2b:3c:4d:0a\n"));

    QNetworkRequest restart = pardex(QStringLiteral("/act/p"), true);
    restart.setRawHeader("Authenticate", m_authenticate);
    QCOMPARE(send(restart, "POST", "b").status, 200);
    QCOMPARE(m_sim->restartCount(QStringLiteral("pardex")), 1);
    // The command port does not restart the controller.
    QNetworkRequest wrongPort = pardex(QStringLiteral("/act/p"), false);
    wrongPort.setRawHeader("Authenticate", m_authenticate);
    QTest::ignoreMessage(
        QtWarningMsg, "orvanto-sim: protocol error at pardex: the restart goes to the web port");
    QCOMPARE(send(wrongPort, "POST", "b").status, 400);
    // The count is still the 1 from the restart above, which shows that the 400 had no side
    // effect.
    QCOMPARE(m_sim->restartCount(QStringLiteral("pardex")), 1);
}

// Sets one fault after another on the same server without clearing in between, so each call must
// replace the previous fault. The same request is reused throughout, which also requires the
// server to return at the same address and port after it has refused connections.
void TestSimCameraServers::serverFaults()
{
    QNetworkRequest request = axis(QStringLiteral("sellic"),
        QStringLiteral("/axis-cgi/param.cgi?action=list&group=root.Brand.ProdNbr"));
    request.setRawHeader("Authorization", m_authorization);
    m_sim->setServerFault(QStringLiteral("sellic"), Fault::withStatus(503));
    QCOMPARE(send(request).status, 503);
    m_sim->setServerFault(QStringLiteral("sellic"), Fault::refuseConnections());
    QCOMPARE(send(request).error, QNetworkReply::ConnectionRefusedError);
    // Refusing connections covers the command port too, not just HTTP.
    const ServerConfig *s = m_sim->scenario().server(QStringLiteral("sellic"));
    QTcpSocket refused;
    refused.connectToHost(s->lanAddress, s->commandPort);
    QVERIFY(!refused.waitForConnected(1000));

    // This fault hits the command port alone: the connection is accepted and then closed, while
    // the web port goes on answering with 200.
    m_sim->setServerFault(QStringLiteral("sellic"), Fault::closeCommandSocket());
    QTcpSocket closed;
    closed.connectToHost(s->lanAddress, s->commandPort);
    QVERIFY(closed.waitForConnected(1000));
    QTRY_COMPARE(closed.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(send(request).status, 200);

    // An empty fault returns the server to normal. An unknown server id throws, so a misspelt id
    // in a test cannot pass as a fault that was set.
    m_sim->setServerFault(QStringLiteral("sellic"), {});
    QCOMPARE(send(request).status, 200);
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument, m_sim->setServerFault(QStringLiteral("nope"), {}));
}

ORVANTO_TEST_MAIN(TestSimCameraServers)
#include "tst_sim_camera_servers.moc"
