// One rule for a camera's host on every path the client reaches it by: HTTP, the command socket
// and the stream address. A host is refused by all three before anything is sent, or by none.
#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "protocol/credentials.h"
#include "model/camera_models/camera_axis.h"
#include "utils/host_url.h"
#include "utils/http_client.h"

#include "support/hostile_http_server.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include <QTcpServer>

/// What one path did with a host.
enum class Verdict { refused, sent };
// Lets QtTest carry Verdict in a test-data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(Verdict)

class TestHostNames : public QObject
{
    Q_OBJECT

private:
    // Shared by all rows and never reset, so a row has to compare its request count before and
    // after, not the total.
    HostileHttpServer m_http;
    // Only listens: nothing in this class takes a connection from it or writes to it, so a path
    // counts as connected once initSocket returns without throwing.
    QTcpServer m_commands;

    /// An HTTP GET at the host and the web server's port.
    Verdict overHttp(const QString &host, bool *answered)
    {
        // The address is built inside the try as well, so an OrvantoError thrown by hostUrl counts
        // as a refusal just like one thrown by the request.
        try {
            // The address as the client makes it: a bare QUrl would already have dropped a label.
            const QUrl url = hostUrl(QStringLiteral("http"), host, m_http.url().port());
            *answered = runTask(HttpClient::withTimeouts().get(url)).status == 200;
            return Verdict::sent;
        } catch (const TransportError &e) {
            *answered = false;
            // The verdict hangs on the wording of the message. A failed name lookup, as for
            // my_cam.dyn.invalid, is also a TransportError but counts as sent, because the host
            // itself was accepted.
            return e.message().contains(QStringLiteral("nothing was sent")) ? Verdict::refused
                                                                            : Verdict::sent;
        } catch (const OrvantoError &) {
            *answered = false;
            return Verdict::refused;
        }
    }

    /// The command socket at the host and the command server's port.
    Verdict overCommandSocket(const QString &host, bool *connected)
    {
        CameraRecord record;
        record.type = QStringLiteral("Vorel");
        const std::shared_ptr<Camera> camera = CameraFactory::createCamera(record);
        *connected = false;
        // A TransportError is swallowed on purpose: the host passed the check and only the
        // connection failed, so the method goes on to return sent with connected still false.
        try {
            runTask(camera->as<CameraAxis>()->initSocket(host, m_commands.serverPort()));
            *connected = true;
        } catch (const TransportError &) {
        } catch (const OrvantoError &e) {
            // Only this message prefix is a refusal of the host. Other errors are thrown on, so
            // that an unrelated failure fails the test instead of passing for a refusal.
            if (e.message().startsWith(QStringLiteral("Invalid host")))
                return Verdict::refused;
            throw;
        }
        return Verdict::sent;
    }

    /// The stream address with the host as the camera's address in use.
    static Verdict inStreamAddress(const QString &host, QString *address)
    {
        CameraRecord record;
        record.type = QStringLiteral("Pardex1");
        record.rtspPort = 554;
        const std::shared_ptr<Camera> camera = CameraFactory::createCamera(record);
        // The record carries no address; the host enters through ip in the copied state, which is
        // what rtspUrl is given. The address is written only if rtspUrl returns, so after a
        // refusal the caller's string is unchanged.
        const CameraState state = CameraState::fromCamera(camera).copyWith({.ip = host});
        try {
            *address
                = camera->rtspUrl(state, Credentials{QStringLiteral("u"), QStringLiteral("p")}, 0);
            return Verdict::sent;
        } catch (const OrvantoError &) {
            return Verdict::refused;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both servers have to be listening before the first row, since the paths read their ports
        // when they build a request.
        QVERIFY(m_http.listen());
        m_http.setAnswer(HostileHttpServer::answer(200, "ok", {"Connection: close"}));
        // LocalHost is the IPv4 loopback 127.0.0.1. This is why the ::1 row is valid and sent, yet
        // not reachable.
        QVERIFY(m_commands.listen(QHostAddress::LocalHost));
    }

    void everyPathFollowsOneRule_data()
    {
        // Names under .invalid are reserved and never resolve, so such rows can test an accepted
        // host without reaching a real machine: sent, but not reachable.
        QTest::addColumn<QString>("host");
        QTest::addColumn<Verdict>("verdict");
        // Resolves to this machine's loopback, where the test's servers listen.
        QTest::addColumn<bool>("reachable");
        const Verdict sent = Verdict::sent;
        const Verdict refused = Verdict::refused;
        QTest::newRow("IPv4 address") << QStringLiteral("127.0.0.1") << sent << true;
        QTest::newRow("name") << QStringLiteral("localhost") << sent << true;
        QTest::newRow("IPv6 address") << QStringLiteral("::1") << sent << false;
        QTest::newRow("underscore, as dynamic DNS names")
            << QStringLiteral("my_cam.dyn.invalid") << sent << false;
        QTest::newRow("leading underscore") << QStringLiteral("_cam.invalid") << sent << false;
        QTest::newRow("trailing dot") << QStringLiteral("cam.example.invalid.") << sent << false;
        QTest::newRow("63-character label")
            << QString(63, QLatin1Char('a')) + QStringLiteral(".invalid") << sent << false;
        QTest::newRow("path") << QStringLiteral("host/x") << refused << false;
        QTest::newRow("user information") << QStringLiteral("user@host") << refused << false;
        QTest::newRow("port") << QStringLiteral("host:80") << refused << false;
        QTest::newRow("space") << QStringLiteral("a b") << refused << false;
        QTest::newRow("leading hyphen") << QStringLiteral("-cam.invalid") << refused << false;
        QTest::newRow("trailing hyphen") << QStringLiteral("cam-.invalid") << refused << false;
        QTest::newRow("empty label") << QStringLiteral("a..invalid") << refused << false;
        // It has the shape of an IPv4 address, but 999 is above 255, and it must not slip through
        // as a name either.
        QTest::newRow("numeric but not an address")
            << QStringLiteral("999.1.1.1") << refused << false;
        QTest::newRow("64-character label")
            << QString(64, QLatin1Char('a')) + QStringLiteral(".invalid") << refused << false;
        // Five labels of 60 letters and a dot make 305 characters, and "invalid" brings it to 312.
        // Each label stays under 63, so only the total length can cause the refusal.
        QTest::newRow("longer than 253 characters")
            << (QString(60, QLatin1Char('a')) + QLatin1Char('.')).repeated(5)
                + QStringLiteral("invalid")
            << refused << false;
        QTest::newRow("a label QUrl cannot encode, which it would drop")
            << QStringLiteral("ve.n.ln.n.n.n\uFFFD\uFFFD.n.e") << refused << false;
        QTest::newRow("empty") << QString() << refused << false;
    }

    void everyPathFollowsOneRule()
    {
        QFETCH(QString, host);
        QFETCH(Verdict, verdict);
        QFETCH(bool, reachable);
        // The predicate is checked first, so that isValidHost and the three paths are held to the
        // same verdict.
        QCOMPARE(isValidHost(host), verdict == Verdict::sent);

        const int requestsBefore = m_http.requests();
        bool answered = false;
        QCOMPARE(overHttp(host, &answered), verdict);
        QCOMPARE(answered, reachable);
        // A reachable host adds exactly one request. A refused one, or one that does not lead
        // here, adds none.
        QCOMPARE(m_http.requests() - requestsBefore, reachable ? 1 : 0);

        bool connected = false;
        QCOMPARE(overCommandSocket(host, &connected), verdict);
        QCOMPARE(connected, reachable);

        QString address;
        QCOMPARE(inStreamAddress(host, &address), verdict);
        // After a refusal there is no address to look at. The comparison is with validHost(host),
        // not the host as typed, so the stream address must carry the form validHost gives it.
        if (verdict == Verdict::sent)
            QCOMPARE(QUrl(address).host(), validHost(host));
    }
};

ORVANTO_TEST_MAIN(TestHostNames)
#include "tst_host_names.moc"
