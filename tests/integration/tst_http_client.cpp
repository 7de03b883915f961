/*
 * Checks what HttpClient takes as an answer, what it refuses before sending, and when it gives up
 * on a peer. A test typically runs one request through runTask and then looks at the HttpResponse
 * or the caught TransportError, whose timedOut() tells an expired wait from other failures.
 * Ordinary exchanges go to one simulated server shared by the class, whose handler records the
 * last request and a running count. Tests needing raw bytes, redirects, dripping or a connection
 * count make their own HostileHttpServer. A fault set on the shared server lasts until init()
 * clears it before the next row.
 */
#include "exceptions/orvanto_error.h"
#include "utils/http_client.h"

#include "sim/event_log.h"
#include "sim/http_server.h"
#include "sim/support_site.h"
#include "support/hostile_http_server.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace std::chrono_literals;

// The three ways of sending a request, so that the redirect and header rules can be tested on each
// of them.
enum class Kind { Get, Post, Multipart };
Q_DECLARE_METATYPE(Kind)

class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    // Declared before the server, which is given its address: members are destroyed in reverse
    // order, so the log outlives the server.
    sim::EventLog m_log;
    std::unique_ptr<sim::HttpServer> m_server;
    // Overwritten by each request the shared server handles, so it has to be read before the next
    // one is sent.
    sim::HttpRequest m_lastRequest;
    // Never reset; tests compare the value before and after.
    int m_requests = 0;

    // Not a coroutine itself: it hands back the task of the chosen call. A temporary client passed
    // by reference lives to the end of the full expression, so
    // runTask(send(HttpClient::withTimeouts(), ...)) must stay one expression.
    static QCoro::Task<HttpResponse> send(
        const HttpClient &client, Kind kind, QUrl url, HttpClient::Headers headers = {})
    {
        switch (kind) {
        case Kind::Get:
            return client.get(std::move(url), std::move(headers));
        case Kind::Post:
            return client.post(std::move(url), "{}", "application/json", std::move(headers));
        case Kind::Multipart:
            // Leaves the switch for the return below, so that every path returns a task. Without a
            // default label, the compiler can warn when Kind gains a value that is not handled.
            break;
        }
        return client.postMultipart(std::move(url),
            {{QStringLiteral("username"), QStringLiteral("user")},
                {QStringLiteral("password"), QStringLiteral("secret")}},
            std::move(headers));
    }

    /// `size` zero bytes in the "deflate" content coding (a zlib stream).
    static QByteArray deflatedZeros(qsizetype size)
    {
        // qCompress puts the length first, in 4 bytes.
        return qCompress(QByteArray(size, '\0'), 9).mid(4);
    }

    // Reads the port from the running server, so it is usable only after initTestCase has made it
    // listen.
    QUrl url(const QString &path = QStringLiteral("/echo")) const
    {
        QUrl result;
        result.setScheme(QStringLiteral("http"));
        result.setHost(QStringLiteral("127.0.0.1"));
        result.setPort(m_server->port());
        result.setPath(path);
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A real HTTP peer that answers /status/<n> with that status and sets a cookie on every
        // answer.
        m_server = std::make_unique<sim::HttpServer>(
            QStringLiteral("peer"), QStringLiteral("test"),
            [this](const sim::HttpRequest &request, QJsonObject &) {
                ++m_requests;
                m_lastRequest = request;
                sim::HttpResponse response = sim::HttpResponse::text(200, "answer");
                // "/status/" is 8 characters long, so mid(8) turns "/status/404" into "404". Other
                // paths, such as the default /echo, keep status 200.
                if (request.path.startsWith(QStringLiteral("/status/")))
                    response.status = request.path.mid(8).toInt();
                response.headers.append(
                    qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
                return response;
            },
            &m_log);
        QString error;
        // Port 0 lets the system choose a free port, which url() then asks the server for.
        QVERIFY2(m_server->listen({QHostAddress::LocalHost}, 0, &error), qPrintable(error));
    }

    // Runs before each test row. Without it, the neverAnswer fault set by one test would make the
    // later ones time out.
    void init() { m_server->setFault(sim::Fault()); }

    void statusesCountAsAnswersByPolicy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("anyStatus");
        QTest::addColumn<bool>("answer");
        // By default the 2xx rows are answers while 404 and 500 throw. With every status accepted,
        // 403 and 500 come back as ordinary responses.
        QTest::newRow("200, default policy") << 200 << false << true;
        QTest::newRow("204, default policy") << 204 << false << true;
        QTest::newRow("404, default policy") << 404 << false << false;
        QTest::newRow("500, default policy") << 500 << false << false;
        QTest::newRow("403, every status") << 403 << true << true;
        QTest::newRow("500, every status") << 500 << true << true;
    }

    void statusesCountAsAnswersByPolicy()
    {
        QFETCH(int, status);
        QFETCH(bool, anyStatus);
        QFETCH(bool, answer);
        const HttpClient client = anyStatus ? HttpClient::withTimeouts().acceptingAnyStatus()
                                            : HttpClient::withTimeouts();
        // Both outcomes are checked against the row: returning where an error is due fails at the
        // first check, and throwing where an answer is due fails in the handler.
        try {
            const HttpResponse response
                = runTask(client.get(url(QStringLiteral("/status/%1").arg(status))));
            QVERIFY(answer);
            QCOMPARE(response.status, status);
        } catch (const TransportError &e) {
            QVERIFY2(!answer, qPrintable(e.message()));
            // The peer did answer, so an unwanted status must not be reported as a time-out.
            QVERIFY(!e.timedOut());
        }
    }

    void requestsCarryHeadersAndBodies()
    {
        const HttpClient client = HttpClient::withTimeouts();
        HttpResponse response
            = runTask(client.get(url(), {{"Cookie", "wp=1"}, {"Authorization", "Basic eDp5"}}));
        QCOMPARE(response.body, QByteArray("answer"));
        QCOMPARE(m_lastRequest.method, QByteArray("GET"));
        QCOMPARE(m_lastRequest.header("Cookie"), QByteArray("wp=1"));
        QCOMPARE(m_lastRequest.header("Authorization"), QByteArray("Basic eDp5"));

        // The body begins with a control byte, which must arrive unchanged. The space after \x02
        // ends the escape; a hexadecimal digit there would be read as part of it.
        runTask(client.post(url(), "\x02 text body", "text/plain"));
        QCOMPARE(m_lastRequest.method, QByteArray("POST"));
        QCOMPARE(m_lastRequest.header("Content-Type"), QByteArray("text/plain"));
        QCOMPARE(m_lastRequest.body, QByteArray("\x02 text body"));

        // The fields are deliberately not in alphabetical order, one has a non-ASCII letter and
        // one a null value. They must arrive in the order given, as UTF-8, with the null one
        // present and empty.
        runTask(client.postMultipart(url(),
            {{QStringLiteral("b"), QStringLiteral("élan & co")},
                {QStringLiteral("a"), QString()}}));
        QList<QPair<QString, QByteArray>> fields;
        // The parser needs the Content-Type header as well as the body, because the boundary
        // between the parts is named there.
        QVERIFY(sim::parseMultipartForm(
            m_lastRequest.header("Content-Type"), m_lastRequest.body, &fields));
        // The outer parentheses keep the preprocessor from splitting the macro's arguments at the
        // commas in the type and the list.
        QCOMPARE(fields,
            (QList<QPair<QString, QByteArray>>{
                {QStringLiteral("b"), QStringLiteral("élan & co").toUtf8()},
                {QStringLiteral("a"), QByteArray()}}));
    }

    void cookiesAreNeverKeptNorAdded()
    {
        const HttpClient client = HttpClient::withTimeouts();
        // The answer to this request sets a session cookie. The second request uses the same
        // client, so a kept cookie would show up there.
        runTask(client.get(url()));
        runTask(client.get(url()));
        QVERIFY(!m_lastRequest.hasHeader("Cookie"));
    }

    void silentPeerTimesOutAfterAboutTwoSeconds()
    {
        m_server->setFault(sim::Fault::neverAnswer());
        QElapsedTimer clock;
        clock.start();
        try {
            runTask(HttpClient::withTimeouts().get(url()), 20s);
            // QFAIL records the failure and returns, so it does not end up in the handler below.
            QFAIL("no time-out");
        } catch (const TransportError &e) {
            QVERIFY(e.timedOut());
        }
        // The range leaves slack on both sides of two seconds: a timer may fire slightly early,
        // and a busy machine may be late.
        QVERIFY2(clock.elapsed() >= 1800 && clock.elapsed() < 5000,
            qPrintable(QString::number(clock.elapsed())));
    }

    void slowButSteadyPeerIsAnAnswer()
    {
        // One second of silence is half the 2-second inactivity limit, so the answer comes before
        // the client gives up.
        m_server->setFault(sim::Fault::delay(1000));
        QCOMPARE(runTask(HttpClient::withTimeouts().get(url())).status, 200);
    }

    void refusedConnectionIsATransportError()
    {
        QUrl closed = url();
        // Relies on nothing listening on port 1 of the loopback. The refusal comes back at once,
        // so it must not be marked as a time-out.
        closed.setPort(1);
        try {
            runTask(HttpClient::withTimeouts().get(closed));
            QFAIL("no error");
        } catch (const TransportError &e) {
            QVERIFY(!e.timedOut());
        }
    }

    void invalidHostIsRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("leading hyphen") << QStringLiteral("http://-cam.example/");
        QTest::newRow("numeric but not an address") << QStringLiteral("http://999.1.1.1/");
        QTest::newRow("empty host") << QStringLiteral("http:///path");
        // The host is fine here and only the scheme is wrong: isValidTarget judges the whole
        // target, not just its host.
        QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1/");
        QTest::newRow("label over 63 characters")
            << QStringLiteral("http://%1.example/").arg(QString(64, QLatin1Char('a')));
    }

    void invalidHostIsRefusedBeforeSending()
    {
        QFETCH(QString, address);
        const QUrl target(address);
        // The predicate and the request must agree: what isValidTarget rejects, get() has to throw
        // for, with the same TransportError a failed connection gives.
        QVERIFY(!HttpClient::isValidTarget(target));
        const int before = m_requests;
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(HttpClient::withTimeouts().get(target)));
        QCOMPARE(m_requests, before);
    }

    void redirectsAreNeverFollowed_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("anyStatus");
        const std::pair<const char *, Kind> kinds[]
            = {{"GET", Kind::Get}, {"POST", Kind::Post}, {"multipart POST", Kind::Multipart}};
        for (const auto &[name, kind] : kinds) {
            // By convention 307 and 308 ask for the same method and body again, while clients
            // often turn a POST into a GET after 301, 302 or 303. Three kinds, five statuses and
            // two policies make 30 rows.
            for (const int status : {301, 302, 303, 307, 308}) {
                QTest::addRow("%s, %d", name, status) << kind << status << false;
                QTest::addRow("%s, %d, every status an answer", name, status)
                    << kind << status << true;
            }
        }
    }

    void redirectsAreNeverFollowed()
    {
        QFETCH(Kind, kind);
        QFETCH(int, status);
        QFETCH(bool, anyStatus);
        // Another loopback host: it must see no connection at all, so neither the cookie, the
        // camera login nor the form.
        HostileHttpServer elsewhere(QHostAddress(QStringLiteral("127.0.0.2")));
        // Has to listen before the redirect is written, since its address with the port goes into
        // that answer.
        QVERIFY(elsewhere.listen());
        HostileHttpServer redirecting;
        QVERIFY(redirecting.listen());
        redirecting.setAnswer(HostileHttpServer::redirect(status, elsewhere.url()));

        const HttpClient client = anyStatus ? HttpClient::withTimeouts().acceptingAnyStatus()
                                            : HttpClient::withTimeouts();
        const HttpClient::Headers headers{{"Cookie", "wp=1"}, {"Authorization", "Basic eDp5"}};
        try {
            const HttpResponse response = runTask(send(client, kind, redirecting.url(), headers));
            // With every status accepted, the redirect itself is the answer, with its own status.
            // Under the default policy it is an error like any other status outside 2xx.
            QVERIFY(anyStatus);
            QCOMPARE(response.status, status);
        } catch (const TransportError &e) {
            QVERIFY2(!anyStatus, qPrintable(e.message()));
            QVERIFY(!e.timedOut());
        }
        // One connection only: the client did not go back to the first host either.
        QCOMPARE(redirecting.connections(), 1);
        // A request of its own is the first one the other host sees.
        runTask(HttpClient::withTimeouts().get(elsewhere.url(QStringLiteral("/sentinel"))));
        // Checking for 0 right after the reply could miss a connection still on its way. After the
        // sentinel, a count of 1 together with its request line shows that nothing came before it.
        QCOMPARE(elsewhere.connections(), 1);
        QVERIFY(elsewhere.received().startsWith("GET /sentinel "));
    }

    void oversizeRepliesAreRefused_data()
    {
        // The peer sends the head as it stands, followed by that many filler bytes as the body.
        // Only the compressed row has its body in the head, hence its filler of 0.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("filler");
        QTest::addColumn<bool>("answer");
        constexpr qint64 limit = HttpClient::kDefaultReplyLimit;
        // This row and the one a byte over pin the boundary: a body of exactly the limit is still
        // an answer.
        QTest::newRow("exactly the limit")
            << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(limit) + "\r\n\r\n"
            << limit << true;
        // 400 * 1024 * 1024 is 419430400, the announced length, so the header is truthful and
        // could be refused on its own. The next row announces nothing, so there the client has to
        // count what arrives.
        QTest::newRow("announced 400 MiB")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 419430400\r\n\r\n")
            << qint64(400) * 1024 * 1024 << false;
        QTest::newRow("400 MiB, length unannounced")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")
            << qint64(400) * 1024 * 1024 << false;
        QTest::newRow("one byte over, error status")
            << "HTTP/1.1 500 Oops\r\nContent-Length: " + QByteArray::number(limit + 1) + "\r\n\r\n"
            << limit + 1 << false;
        // Content-Length gives only the small compressed size, so the limit must be applied to the
        // bytes after decompression.
        const QByteArray bomb = deflatedZeros(64 * 1024 * 1024);
        QTest::newRow("64 MiB compressed into a small body")
            << "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: "
                + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb
            << qint64(0) << false;
    }

    void oversizeRepliesAreRefused()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, filler);
        QFETCH(bool, answer);
        HostileHttpServer peer;
        QVERIFY(peer.listen());
        peer.setAnswer(head);
        // The peer counts the filler it manages to write. On a refusal that must stay under 32
        // MiB, far below the 400 MiB on offer but with room for data already in the socket
        // buffers.
        peer.setFiller(filler);
        // Without a Content-Length, the end of the connection is what marks the end of the body.
        peer.setCloseAfterAnswer(true);
        // Accepting every status means the 500 row can fail only for its size, not for its status.
        const HttpClient client = HttpClient::withTimeouts().acceptingAnyStatus();
        // Aborting a reply that Qt has already marked with its error status, as it may be by the
        // time the queued abort runs, makes Qt note that it keeps the first error.
        const testsupport::ExpectedWarnings secondError(QRegularExpression(QStringLiteral(
            "^QNetworkReplyImplPrivate::error: Internal problem, this method must only be called "
            "once\\.$")));
        try {
            const HttpResponse response = runTask(client.get(peer.url()));
            QVERIFY(answer);
            QCOMPARE(response.body.size(), filler);
        } catch (const TransportError &e) {
            QVERIFY2(!answer, qPrintable(e.message()));
            QVERIFY(!e.timedOut());
            // Stopped reading soon after the limit, not at the end of the body.
            QVERIFY2(peer.fillerWritten() < 32 * 1024 * 1024,
                qPrintable(QString::number(peer.fillerWritten())));
        }
    }

    void drippingPeerMeetsTheDeadline()
    {
        HostileHttpServer peer;
        QVERIFY(peer.listen());
        peer.setAnswer(HostileHttpServer::answer(200, QByteArray(100, 'x')));
        // At one byte every 100 ms, the 100-byte body alone would take ten seconds, far past the
        // deadline of 1.5 s set below.
        peer.setDrip(100ms);
        QElapsedTimer clock;
        clock.start();
        try {
            runTask(HttpClient::withTimeouts().withDeadline(1500ms).get(peer.url()));
            QFAIL("no time-out");
        } catch (const TransportError &e) {
            // An expired deadline is reported in the same way as an inactivity time-out.
            QVERIFY(e.timedOut());
        }
        // Every byte restarts the 2-second inactivity time-out; only the deadline ends it.
        QVERIFY2(clock.elapsed() >= 1400 && clock.elapsed() < 4000,
            qPrintable(QString::number(clock.elapsed())));
        // A client has a deadline even when withDeadline was not called, so ordinary requests are
        // bounded as well.
        QVERIFY(HttpClient::withTimeouts().deadline().has_value());
    }

    void cutShortRepliesAreTransportErrors_data()
    {
        // In the compressed row, 12 bytes of a real zlib stream and 12 of "x" make up the
        // announced 24. The length is therefore right, and only decompression can reveal the
        // damage.
        QTest::addColumn<QByteArray>("raw");
        // "partial" is 7 bytes of the 100 announced, after which the peer closes the connection.
        QTest::newRow("200, body shorter than its length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
        // A chunked body cut by the peer is left out: Qt 6.4 sometimes ends such a reply without
        // an error, and nothing outside it tells the last chunk was missing.
        QTest::newRow("200, a compressed body that does not decompress")
            << "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 24\r\n\r\n"
                + deflatedZeros(1000).left(12) + QByteArray(12, 'x');
        QTest::newRow("404, body shorter than its length")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\npartial");
    }

    void cutShortRepliesAreTransportErrors()
    {
        QFETCH(QByteArray, raw);
        HostileHttpServer peer;
        QVERIFY(peer.listen());
        peer.setAnswer(raw);
        peer.setCloseAfterAnswer(true);
        try {
            // Every status is accepted, so the 404 row must fail because its body was cut and not
            // because of its status.
            const HttpResponse response
                = runTask(HttpClient::withTimeouts().acceptingAnyStatus().get(peer.url()));
            QFAIL(qPrintable(QStringLiteral("taken as an answer: %1 %2")
                                 .arg(response.status)
                                 .arg(QString::fromLatin1(response.body))));
        } catch (const TransportError &e) {
            QVERIFY(!e.timedOut());
        }
    }

    void headerValuesWithLineBreaksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF in a value") << QByteArray("Cookie") << QByteArray("a=1\r\nX-Evil: 1");
        QTest::newRow("LF in a value") << QByteArray("Cookie") << QByteArray("a=1\nX-Evil: 1");
        QTest::newRow("CR in a value") << QByteArray("Cookie") << QByteArray("a=1\rX-Evil: 1");
        // The length is given because the constructor would otherwise stop at the NUL and keep
        // only "a=1", a valid value.
        QTest::newRow("NUL in a value") << QByteArray("Cookie") << QByteArray("a=1\0b", 5);
        QTest::newRow("LF in a name") << QByteArray("X-A\nX-Evil") << QByteArray("1");
    }

    // In HTTP a line break ends a header, so a value let through with one could add a header of
    // its own, here X-Evil. The client must throw rather than strip or send it.
    void headerValuesWithLineBreaksAreRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        HostileHttpServer peer;
        QVERIFY(peer.listen());
        // Each kind of request has to apply the check, so none is taken as proof for the others.
        for (const Kind kind : {Kind::Get, Kind::Post, Kind::Multipart}) {
            QVERIFY_THROWS_EXCEPTION(TransportError,
                runTask(send(HttpClient::withTimeouts(), kind, peer.url(), {{name, value}})));
        }
        // A valid request sent afterwards is the first the peer sees.
        runTask(HttpClient::withTimeouts().get(peer.url(QStringLiteral("/sentinel"))));
        // Had a refused request so much as opened a connection, the count would be above 1.
        QCOMPARE(peer.connections(), 1);
        QVERIFY(peer.received().startsWith("GET /sentinel "));
    }

    // The counterpart of the refusals: an explicit port, https, a bracketed IPv6 address, a
    // trailing dot and a single-label name all pass. Only the predicate runs, so nothing is sent
    // to these hosts.
    void validHostsAreAccepted()
    {
        for (const char *address : {"http://127.0.0.1:80/", "https://support.example.fr/",
                 "http://[::1]:8080/", "http://camera-3.local.", "http://localhost/"})
            QVERIFY2(HttpClient::isValidTarget(QUrl(QString::fromLatin1(address))), address);
    }
};

ORVANTO_TEST_MAIN(TestHttpClient)
#include "tst_http_client.moc"
