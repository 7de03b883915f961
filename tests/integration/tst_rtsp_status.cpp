// Why an RTSP server refuses a stream: its answer to a DESCRIBE, asked with the address's login
// in the way the server asks for it.
#include "support/hostile_http_server.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include "utils/rtsp_status.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTcpServer>

namespace {

// Contains no colon, so the first colon in a Basic answer ends the login even though the password
// has one too.
const QByteArray kUser = "viewer";
// Delimiters of an address in it: the server gets it decoded.
const QByteArray kPassword = "pa:ss/w@rd";

// Lower-case hex digits, the form in which Digest feeds one hash into the next.
QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

/// The requests in `received`, each as its head.
QList<QByteArray> requestsIn(const QByteArray &received)
{
    QList<QByteArray> heads;
    // A head ends at the empty line. `end - from + 2` keeps the line break of the last header, and
    // `end + 4` skips the whole separator. For "A\r\n\r\nB\r\n\r\n" this gives "A\r\n" and then
    // "B\r\n". An unfinished request at the end is left out, and a body would be taken for the
    // start of the next head.
    for (qsizetype from = 0, end; (end = received.indexOf("\r\n\r\n", from)) >= 0; from = end + 4)
        heads << received.mid(from, end - from + 2);
    return heads;
}

// The first header of that name, in upper or lower case, or an empty array when there is none. The
// colon is part of the comparison, so a longer name with the same beginning does not match.
// Trimming also removes the '\r' that splitting at '\n' leaves.
QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

QHash<QByteArray, QByteArray> digestParameters(const QByteArray &authorization)
{
    // A quoted value is matched as a whole, so the '=' signs inside the uri are not taken for
    // parameters of their own.
    static const QRegularExpression parameter(QStringLiteral("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]*))"));
    QHash<QByteArray, QByteArray> parameters;
    for (auto it = parameter.globalMatch(QString::fromLatin1(authorization)); it.hasNext();) {
        const auto match = it.next();
        parameters.insert(match.captured(1).toLatin1(),
            (match.capturedLength(2) ? match.captured(2) : match.captured(3)).toLatin1());
    }
    return parameters;
}

// An answer without a body. The headers go in as complete lines without their line break, and
// several of the same name stay separate lines in the given order.
QByteArray rtspAnswer(int status, const QList<QByteArray> &headers = {})
{
    QByteArray answer = "RTSP/1.0 " + QByteArray::number(status) + " Reason\r\nCSeq: 1\r\n";
    for (const QByteArray &header : headers)
        answer += header + "\r\n";
    return answer + "\r\n";
}

} // namespace

class TestRtspStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusOfTheLastAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status"); // -1: nothing known
        // Empty when no login may be sent, which also means that exactly one request is expected.
        QTest::addColumn<QByteArray>("scheme"); // of the login sent in a second request
        // Realm and nonce are repeated as literals in the checks of the test below and have to be
        // changed together with them.
        const QByteArray digest = "WWW-Authenticate: Digest realm=\"AXIS_00408C\", nonce=\"n0nc3\"";
        QTest::newRow("served") << rtspAnswer(200) << 200 << QByteArray();
        QTest::newRow("404, no login asked") << rtspAnswer(404) << 404 << QByteArray();
        QTest::newRow("400") << rtspAnswer(400) << 400 << QByteArray();
        QTest::newRow("401 asking for nothing") << rtspAnswer(401) << 401 << QByteArray();
        // The server gives the same answer to the second request, so a login that was sent still
        // ends in 401.
        QTest::newRow("Basic, refused again")
            << rtspAnswer(401, {"WWW-Authenticate: Basic realm=\"AXIS\""}) << 401
            << QByteArray("Basic");
        QTest::newRow("Digest") << rtspAnswer(401, {digest}) << 401 << QByteArray("Digest");
        QTest::newRow("Digest with qop and opaque")
            << rtspAnswer(401, {digest + ", qop=\"auth,auth-int\", opaque=\"0p\""}) << 401
            << QByteArray("Digest");
        // Digest is chosen although Basic is offered first.
        QTest::newRow("Digest before Basic")
            << rtspAnswer(401, {"WWW-Authenticate: Basic realm=\"AXIS\"", digest}) << 401
            << QByteArray("Digest");
        // Neither of the two can be answered, so the refusal says nothing about the login and the
        // result is unknown. A 401 that asks for nothing, by contrast, is reported as 401.
        QTest::newRow("only a scheme not answered")
            << rtspAnswer(401, {digest + ", algorithm=SHA-256", "WWW-Authenticate: Negotiate"})
            << -1 << QByteArray();
        // The answer does carry a 404, but in an HTTP status line, which must not be read as an
        // RTSP status.
        QTest::newRow("not RTSP") << HostileHttpServer::answer(404) << -1 << QByteArray();
    }

    void statusOfTheLastAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, scheme);
        HostileHttpServer server;
        QVERIFY(server.listen());
        server.setAnswer(answer);
        server.setCloseAfterAnswer(true);
        QUrl address(QStringLiteral("rtsp:/axis-media/media.amp?videocodec=h264&camera=2"));
        address.setHost(server.url().host());
        address.setPort(server.url().port());
        // QUrl takes both values as decoded text here, so the delimiters in the password stay part
        // of it.
        address.setUserName(QString::fromLatin1(kUser));
        address.setPassword(QString::fromLatin1(kPassword));

        const std::optional<int> got = runTask(rtspDescribeStatus(address));
        QCOMPARE(got.value_or(-1), status);

        const QList<QByteArray> requests = requestsIn(server.received());
        // Also catches a client that keeps trying after its login was refused.
        QCOMPARE(requests.size(), scheme.isEmpty() ? 1 : 2);
        const QByteArray target = "rtsp://" + server.url().host().toLatin1() + ':'
            + QByteArray::number(server.url().port())
            + "/axis-media/media.amp?videocodec=h264&camera=2";
        for (const QByteArray &request : requests) {
            // The address without its login, as a player sends it.
            QVERIFY2(request.startsWith("DESCRIBE " + target + " RTSP/1.0\r\n"), request);
            QVERIFY(!request.contains(kPassword));
        }
        // The login goes out only after the server has asked for it.
        QVERIFY(headerOf(requests.first(), "Authorization").isEmpty());
        if (scheme.isEmpty())
            return;
        const QByteArray authorization = headerOf(requests.last(), "Authorization");
        QVERIFY2(authorization.startsWith(scheme + ' '), authorization);
        if (scheme == "Basic") {
            // Skips the six characters of "Basic ".
            QCOMPARE(QByteArray::fromBase64(authorization.mid(6)), kUser + ':' + kPassword);
            return;
        }
        // What the server computes from its own copy of the password.
        const QHash<QByteArray, QByteArray> p = digestParameters(authorization);
        QCOMPARE(p.value("username"), kUser);
        QCOMPARE(p.value("realm"), QByteArray("AXIS_00408C"));
        QCOMPARE(p.value("nonce"), QByteArray("n0nc3"));
        // The uri has to be the same as in the request line, because it goes into the second hash.
        QCOMPARE(p.value("uri"), target);
        // The first hash covers login, realm and password, the second the method and the uri. The
        // response joins them with the nonce.
        const QByteArray ha1 = md5Hex(kUser + ":AXIS_00408C:" + kPassword);
        const QByteArray ha2 = md5Hex("DESCRIBE:" + target);
        // With qop, the counter and the client's own nonce belong in the hash too; both are taken
        // from the request, since the client chooses them.
        const QByteArray expected = p.contains("qop")
            ? md5Hex(ha1 + ":n0nc3:" + p.value("nc") + ':' + p.value("cnonce") + ":auth:" + ha2)
            : md5Hex(ha1 + ":n0nc3:" + ha2);
        QCOMPARE(p.value("response"), expected);
        if (answer.contains("qop")) {
            // The server offered "auth,auth-int", and the client has to name the one it used. The
            // opaque value goes back unchanged.
            QCOMPARE(p.value("qop"), QByteArray("auth"));
            QCOMPARE(p.value("opaque"), QByteArray("0p"));
            QVERIFY(!p.value("cnonce").isEmpty());
        }
    }

    void anUnreachableServerTellsNothing()
    {
        // Listening for a moment makes the system pick a free port. The number has to be read
        // before close(), after which serverPort() returns 0. Nothing listens there any more, so
        // the connection fails and there is no status to report.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QVERIFY(!runTask(rtspDescribeStatus(
            QUrl(QStringLiteral("rtsp://127.0.0.1:%1/axis-media/media.amp").arg(port)))));
    }
};

ORVANTO_TEST_MAIN(TestRtspStatus)

#include "tst_rtsp_status.moc"
