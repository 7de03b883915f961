// The simulator refuses what a real camera server or support site would refuse, and records each
// refusal as a protocol error: a test whose client sent such a request sees a warning it did not
// declare, and fails.
#include "support/sim_test_http.h"
#include "support/test_main.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"

#include <QHttpMultiPart>
#include <QTcpSocket>

using namespace sim;

// Sends the simulator one faulty request per row and checks that it is both answered as expected
// and logged as a protocol error. refusals declares the expected warning, hands the row to send,
// then reads the log; send picks the transport from the channel name and leaves RTSP to sendRtsp.
// The rows share one simulator, and init empties its log before each, which the count of errors
// and the wait for a frame both rely on. twoCamerasOfOneTitle stands apart: it starts a second
// simulator to show that two cameras may share a title.
class TestSimStrictness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void refusals_data();
    void refusals();
    void twoCamerasOfOneTitle();

private:
    /// Sends the request of the row and returns the answer's status (0 for the command port and
    /// for an RTSP server that did not answer).
    int send(const QString &channel, const QString &serverId, const QByteArray &method,
        const QString &target, const QByteArray &payload);
    int sendRtsp(const ServerConfig &server, const QString &target);

    std::unique_ptr<Simulator> m_sim;
};

void TestSimStrictness::initTestCase()
{
    // The streams' refusals come after the login, which the requests here give up front.
    Scenario scenario = demoScenario();
    // A Digest answer needs the nonce from the server's challenge, which the single DESCRIBE of
    // sendRtsp could not have. The loops take references, so the change lands in the scenario that
    // the Simulator is then built from.
    for (AccountConfig &account : scenario.accounts) {
        for (ServerConfig &server : account.servers)
            server.rtspAuth = ServerConfig::RtspAuth::Basic;
    }
    m_sim = std::make_unique<Simulator>(scenario);
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
}

void TestSimStrictness::init()
{
    // Runs before each row. With an older error left in the log the count of one would fail, and
    // with an older frame the command branch of send would return before its own frame was read.
    m_sim->clearEvents();
}

void TestSimStrictness::refusals_data()
{
    QTest::addColumn<QString>("channel"); // command, web, pardex, site, rtsp
    QTest::addColumn<QString>("server");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("payload"); // the frame's bytes in hex, or the body
    // 0 stands for a command port, which gives no status. A row with 200 is answered as usual and
    // still logged as an error.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Fills the target column of the command rows, which send does not read for that channel.
    const QString none;
    // Axis command port. Pellam heads take serial frames, Korvel heads control frames, and a
    // TESSIL zooms with serial frames only.
    QTest::newRow("serial pan at another speed")
        << "command"
        << "pellam" << QByteArray() << none << QByteArray("FF 01 00 02 20 00 23") << 0
        << "panRight at speed 20, not 19";
    QTest::newRow("control pan to a Pellam")
        << "command"
        << "pellam" << QByteArray() << none << QByteArray("01 02 FF 49 04 03") << 0
        << "a Pellam takes no panRight in a control frame";
    // The same frame with 20 for 19 and its sum to match is faulted on a Pellam for speed alone.
    // Here speed and sum are right, so only the kind of head can be the reason.
    QTest::newRow("serial pan to a Korvel")
        << "command"
        << "korvel" << QByteArray() << none << QByteArray("FF 01 00 02 19 00 1C") << 0
        << "a Korvel takes no panRight in a serial frame";
    QTest::newRow("control zoom to a TESSIL")
        << "command"
        << "tessil" << QByteArray() << none << QByteArray("01 02 FF 4C 04 03") << 0
        << "a TESSIL takes no zoomPlus in a control frame";
    QTest::newRow("serial light to a Vorel")
        << "command"
        << "p7304" << QByteArray() << none << QByteArray("FF 01 00 0B 00 01 0D 00") << 0
        << "a Vorel takes no lightOn in a serial frame";
    // The sum is taken over the bytes after the leading FF: 01 + 00 + 02 + 19 + 00 = 1C in
    // hexadecimal. The frame ends in 1D, one too many, and is otherwise the right pan for a
    // Pellam.
    QTest::newRow("serial frame with a wrong sum")
        << "command"
        << "pellam" << QByteArray() << none << QByteArray("FF 01 00 02 19 00 1D") << 0
        << "checksum 1D, expected 1C";

    // Axis web port.
    QTest::newRow("restart by GET")
        << "web"
        << "tarsel-r" << QByteArray("GET") << "/axis-cgi/admin/restart.cgi" << QByteArray() << 405
        << "restart.cgi by GET, not POST";
    // The mirror of the row above: restart.cgi insists on POST, param.cgi on GET, and both answer
    // 405 to the other.
    QTest::newRow("param.cgi by POST") << "web"
                                       << "tarsel-r" << QByteArray("POST")
                                       << "/axis-cgi/param.cgi?action=list&group=root.Brand.ProdNbr"
                                       << QByteArray() << 405 << "param.cgi by POST, not GET";
    // Only the log shows this mistake, since the status is the 200 of a good request.
    QTest::newRow("product number without root.")
        << "web"
        << "tarsel-r" << QByteArray("GET") << "/axis-cgi/param.cgi?action=list&group=Brand.ProdNbr"
        << QByteArray() << 200 << "group Brand.ProdNbr without \"root.\"";

    // Pardex controller: its command texts exactly, lower-case hexadecimal.
    const QByteArray post("POST");
    const QString act = QStringLiteral("/act/p");
    // The row at 9600 baud below sends these digits in lower case and is faulted for its baud rate
    // only, so the case of the letters is what counts here.
    QTest::newRow("Pardex upper-case serial hex")
        << "pardex"
        << "pardex" << post << act << QByteArray("z&baud=19200n81&cmd=0xFF010004670019") << 400
        << "upper-case hexadecimal";
    QTest::newRow("Pardex upper-case rail hex")
        << "pardex"
        << "pardex" << post << act << QByteArray("p&FF0102FF440403") << 400
        << "upper-case hexadecimal";
    // Frame bytes do not carry over between channels: panRight is 04 here but 02 in the Axis
    // serial rows. The pan speed is the fifth byte, 19 instead of 67.
    QTest::newRow("Pardex pan at another speed")
        << "pardex"
        << "pardex" << post << act << QByteArray("z&baud=19200n81&cmd=0xff010004190019") << 400
        << "panRight at speed 19, not 67";
    // For a tilt the speed is the sixth byte, after a fifth of 00.
    QTest::newRow("Pardex tilt at another speed")
        << "pardex"
        << "pardex" << post << act << QByteArray("z&baud=19200n81&cmd=0xff010008001921") << 400
        << "tiltUp at speed 19, not 67";
    QTest::newRow("Pardex light at level 2")
        << "pardex"
        << "pardex" << post << act << QByteArray("i&num&0&level&2") << 400
        << "unknown output or level";
    // This row changes only the output and the one above only the level. Both get the same error
    // text, so the log does not tell which of the two was wrong.
    QTest::newRow("Pardex light on output 1")
        << "pardex"
        << "pardex" << post << act << QByteArray("i&num&1&level&0") << 400
        << "unknown output or level";
    // The frame itself is right, so the controller answers 200; the baud rate shows up in the log
    // alone.
    QTest::newRow("Pardex pan at the presets' baud rate")
        << "pardex"
        << "pardex" << post << act << QByteArray("z&baud=9600n81&cmd=0xff010004670019") << 200
        << "panRight needs 19200n81";

    // Support site.
    QTest::newRow("sign-in without page_id=9")
        << "site"
        << "support" << post << "/?api-orvantoplus=login" << QByteArray() << 404
        << "sign-in without page_id=9";

    // RTSP: the quality is one of the camera's table, and a P7304 address names its camera.
    const QString media = QStringLiteral("/axis-media/media.amp?");
    // A valid quality of the standard table. The two rows that follow can therefore fail only for
    // the camera parameter, and the HD row further down only because its camera uses another
    // table.
    const QString extreme
        = QStringLiteral("videocodec=h264&resolution=4CIF&compression=30&fps=25&audio=1");
    QTest::newRow("P7304 address without camera")
        << "rtsp"
        << "p7304" << QByteArray() << media + extreme << QByteArray() << 404
        << "a P7304 address without &camera=";
    QTest::newRow("camera on a single-camera server")
        << "rtsp"
        << "korvel" << QByteArray() << media + extreme + "&camera=1" << QByteArray() << 404
        << "a single-camera server takes no camera in the address";
    // Differs from the valid quality above in one value, fps=30 for fps=25: the combination as a
    // whole must be in the table.
    QTest::newRow("quality of no table")
        << "rtsp"
        << "korvel" << QByteArray()
        << media + "videocodec=h264&resolution=4CIF&compression=30&fps=30&audio=1" << QByteArray()
        << 404
        << "videocodec=h264&resolution=4CIF&compression=30&fps=30&audio=1 is not a quality of "
           "the standard table";
    QTest::newRow("HD quality for a standard camera")
        << "rtsp"
        << "korvel" << QByteArray()
        << media + "videocodec=h264&resolution=1920x1080&compression=30&fps=25&audio=1"
        << QByteArray() << 404
        << "videocodec=h264&resolution=1920x1080&compression=30&fps=25&audio=1 is not a quality "
           "of the standard table";
    QTest::newRow("standard quality for an HD camera")
        << "rtsp"
        << "tarsel-other-mac" << QByteArray() << media + extreme << QByteArray() << 404
        << extreme + " is not a quality of the HD table";
    // Even camera=1 is refused, as the path alone names a Pardex stream.
    QTest::newRow("Pardex stream with a query")
        << "rtsp"
        << "pardex" << QByteArray() << "/ch1-s1?camera=1" << QByteArray() << 404
        << "a Pardex stream takes no query";
}

void TestSimStrictness::refusals()
{
    QFETCH(QString, channel);
    QFETCH(QString, server);
    QFETCH(QByteArray, method);
    QFETCH(QString, target);
    QFETCH(QByteArray, payload);
    QFETCH(int, status);
    QFETCH(QString, error);

    // Undeclared, this warning would fail the test, as it fails any test whose client errs.
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(QStringLiteral("orvanto-sim: protocol error at %1: %2").arg(server, error)));
    // Comes after ignoreMessage, because the warning can arrive while send still waits. A declared
    // warning that never arrives fails the test as well.
    QCOMPARE(send(channel, server, method, target, payload), status);
    // The event may reach the log after the answer reaches the client, hence the retry. The status
    // alone would not do: rows with 200 differ from a good request only here.
    QTRY_COMPARE(m_sim->events(QStringLiteral("protocolError")).size(), 1);
    const QJsonObject recorded = m_sim->events(QStringLiteral("protocolError")).constFirst();
    QCOMPARE(recorded.value(QStringLiteral("server")).toString(), server);
    QCOMPARE(recorded.value(QStringLiteral("error")).toString(), error);
    // A frame logged as ok passes only if it also has the "ignored" key, whatever that key's
    // value.
    if (channel == QLatin1String("command")) {
        // Refused frames move nothing.
        for (const QJsonObject &frame : m_sim->events(QStringLiteral("frame")))
            QVERIFY(frame.value(QStringLiteral("ok")).toBool() == false
                || frame.contains(QStringLiteral("ignored")));
    }
}

void TestSimStrictness::twoCamerasOfOneTitle()
{
    Scenario scenario = demoScenario();
    AccountConfig &account = scenario.accounts.first();
    // A copy of the first camera that keeps its title but sits on another server, under another
    // number and type.
    CameraConfig twin = account.cameras.first();
    twin.serverId = QStringLiteral("p7304");
    twin.cameraNumber = 3;
    twin.type = QStringLiteral("Vorel");
    account.cameras.append(twin);
    // validate reports a bad scenario by throwing, so the absence of an exception is the proof
    // that a repeated title is allowed.
    QVERIFY_THROWS_NO_EXCEPTION(scenario.validate());
    Simulator simulator(scenario);
    simulator.setRtspEnabled(false);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));
    // Cameras are looked up by server id and number, so each of the two is found although the
    // titles are equal.
    QCOMPARE(simulator.cameraState(QStringLiteral("p7304"), 3)->title, twin.title);
    QCOMPARE(simulator.cameraState(QStringLiteral("korvel"), 1)->title, twin.title);
}

int TestSimStrictness::send(const QString &channel, const QString &serverId,
    const QByteArray &method, const QString &target, const QByteArray &payload)
{
    const Scenario &scenario = m_sim->scenario();
    const AccountConfig &account = scenario.accounts.first();
    if (channel == QLatin1String("site")) {
        // The form is owned here and must outlive the request, so it is deleted only after
        // simtest::send has returned the reply. The row is refused for its address, so the nonce
        // need not be one the site issued.
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] :
            {std::pair{"username", account.login}, std::pair{"password", account.password},
                std::pair{"woocommerce-login-nonce", QStringLiteral("0000000000")},
                std::pair{"login", QStringLiteral("Identification")}}) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                QStringLiteral("form-data; name=\"%1\"").arg(QLatin1String(name)));
            part.setBody(value.toUtf8());
            form->append(part);
        }
        const simtest::Reply reply
            = simtest::send(simtest::requestTo(m_sim->supportSiteUrl(), target), method, {}, form);
        delete form;
        return reply.status;
    }
    // Looked up only after the site branch has returned: its rows name "support", which is not
    // taken from the scenario's servers. The other rows must name an existing server, as the
    // result is dereferenced unchecked.
    const ServerConfig &server = *scenario.server(serverId);
    if (channel == QLatin1String("rtsp"))
        return sendRtsp(server, target);
    if (channel == QLatin1String("command")) {
        QTcpSocket socket;
        socket.connectToHost(server.lanAddress, server.commandPort);
        // No row expects -1, so a failed connection cannot pass for the 0 of a frame that was
        // read.
        if (!socket.waitForConnected(2000))
            return -1;
        // The spaces between the bytes are dropped before decoding: "FF 01 00 02 19 00 1D" becomes
        // 14 digits and so 7 bytes.
        socket.write(QByteArray::fromHex(payload.simplified().replace(' ', "")));
        socket.flush();
        // The frame is read before the connection closes.
        if (!QTest::qWaitFor([this] { return !m_sim->events(QStringLiteral("frame")).isEmpty(); }))
            return -1;
        return 0;
    }
    const bool pardexCommand = channel == QLatin1String("pardex");
    QNetworkRequest request = simtest::requestTo(
        simtest::httpUrl(server.lanAddress, pardexCommand ? server.commandPort : server.webPort),
        target);
    if (pardexCommand) {
        // The controller gets its login in a header named Authenticate, the Axis web port in
        // Authorization. The two logins also have different sources: the scenario's own for
        // Pardex, the first account's for the cameras.
        request.setRawHeader(
            "Authenticate", simtest::basic(scenario.pardexLogin, scenario.pardexPassword));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    } else {
        request.setRawHeader(
            "Authorization", simtest::basic(account.cameraLogin, account.cameraPassword));
    }
    return simtest::send(request, method, payload).status;
}

// Speaks just enough RTSP for one DESCRIBE over a plain socket and reads no further than the
// status line. A failed connection or a missing answer gives 0, which no RTSP row expects.
int TestSimStrictness::sendRtsp(const ServerConfig &server, const QString &target)
{
    const bool pardex = !server.isAxis();
    const Scenario &scenario = m_sim->scenario();
    const QByteArray authorization = pardex
        ? simtest::basic(scenario.pardexLogin, scenario.pardexPassword)
        : simtest::basic(
            scenario.accounts.first().cameraLogin, scenario.accounts.first().cameraPassword);
    QTcpSocket socket;
    socket.connectToHost(server.lanAddress, server.rtspPort);
    if (!socket.waitForConnected(2000))
        return 0;
    const QByteArray url = QStringLiteral("rtsp://%1:%2%3")
                               .arg(server.lanAddress)
                               .arg(server.rtspPort)
                               .arg(target)
                               .toUtf8();
    // The empty line at the end closes the headers; until it arrives the server cannot know that
    // the request is complete.
    socket.write("DESCRIBE " + url + " RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n"
        + "Authorization: " + authorization + "\r\n\r\n");
    socket.flush();
    QByteArray answer;
    // The server runs on its own thread; this loop lets the simulator log what it posts.
    const bool answered = QTest::qWaitFor(
        [&] {
            // The answer may come in pieces, so they are collected until the first line is whole.
            // The wait ends after 5 seconds at the latest.
            answer += socket.readAll();
            return answer.contains("\r\n");
        },
        5000);
    if (!answered)
        return 0;
    // "RTSP/1.0 404 Not Found" splits into four parts, of which the second gives 404. A line of
    // fewer than two parts, or a second part that is no number, gives 0.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 ? statusLine.at(1).toInt() : 0;
}

ORVANTO_TEST_MAIN(TestSimStrictness)
#include "tst_sim_strictness.moc"
