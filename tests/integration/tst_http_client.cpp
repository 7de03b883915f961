#include "exceptions/orvanto_error.h"
#include "utils/http_client.h"

#include "event_log.h"
#include "http_server.h"
#include "support_site.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace std::chrono_literals;

class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    sim::EventLog m_log;
    std::unique_ptr<sim::HttpServer> m_server;
    sim::HttpRequest m_lastRequest;
    int m_requests = 0;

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
                if (request.path.startsWith(QStringLiteral("/status/")))
                    response.status = request.path.mid(8).toInt();
                response.headers.append(
                    qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
                return response;
            },
            &m_log);
        QString error;
        QVERIFY2(m_server->listen({QHostAddress::LocalHost}, 0, &error), qPrintable(error));
    }

    void init() { m_server->setFault(sim::Fault()); }

    void statusesCountAsAnswersByPolicy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("anyStatus");
        QTest::addColumn<bool>("answer");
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
        try {
            const HttpResponse response
                = runTask(client.get(url(QStringLiteral("/status/%1").arg(status))));
            QVERIFY(answer);
            QCOMPARE(response.status, status);
        } catch (const TransportError &e) {
            QVERIFY2(!answer, qPrintable(e.message()));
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

        runTask(client.post(url(), "\x02 text body", "text/plain"));
        QCOMPARE(m_lastRequest.method, QByteArray("POST"));
        QCOMPARE(m_lastRequest.header("Content-Type"), QByteArray("text/plain"));
        QCOMPARE(m_lastRequest.body, QByteArray("\x02 text body"));

        runTask(client.postMultipart(url(),
            {{QStringLiteral("b"), QStringLiteral("élan & co")},
                {QStringLiteral("a"), QString()}}));
        QList<QPair<QString, QByteArray>> fields;
        QVERIFY(sim::parseMultipartForm(
            m_lastRequest.header("Content-Type"), m_lastRequest.body, &fields));
        QCOMPARE(fields,
            (QList<QPair<QString, QByteArray>>{
                {QStringLiteral("b"), QStringLiteral("élan & co").toUtf8()},
                {QStringLiteral("a"), QByteArray()}}));
    }

    void cookiesAreNeverKeptNorAdded()
    {
        const HttpClient client = HttpClient::withTimeouts();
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
            QFAIL("no time-out");
        } catch (const TransportError &e) {
            QVERIFY(e.timedOut());
        }
        QVERIFY2(clock.elapsed() >= 1800 && clock.elapsed() < 5000,
            qPrintable(QString::number(clock.elapsed())));
    }

    void slowButSteadyPeerIsAnAnswer()
    {
        m_server->setFault(sim::Fault::delay(1000));
        QCOMPARE(runTask(HttpClient::withTimeouts().get(url())).status, 200);
    }

    void refusedConnectionIsATransportError()
    {
        QUrl closed = url();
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
        QTest::newRow("underscore") << QStringLiteral("http://cam_1.example/");
        QTest::newRow("leading hyphen") << QStringLiteral("http://-cam.example/");
        QTest::newRow("numeric but not an address") << QStringLiteral("http://999.1.1.1/");
        QTest::newRow("empty host") << QStringLiteral("http:///path");
        QTest::newRow("not http") << QStringLiteral("ftp://127.0.0.1/");
        QTest::newRow("label over 63 characters")
            << QStringLiteral("http://%1.example/").arg(QString(64, QLatin1Char('a')));
    }

    void invalidHostIsRefusedBeforeSending()
    {
        QFETCH(QString, address);
        const QUrl target(address);
        QVERIFY(!HttpClient::isValidTarget(target));
        const int before = m_requests;
        QVERIFY_THROWS_EXCEPTION(TransportError, runTask(HttpClient::withTimeouts().get(target)));
        QCOMPARE(m_requests, before);
    }

    void validHostsAreAccepted()
    {
        for (const char *address : {"http://127.0.0.1:80/", "https://support.example.fr/",
                 "http://[::1]:8080/", "http://camera-3.local.", "http://localhost/"})
            QVERIFY2(HttpClient::isValidTarget(QUrl(QString::fromLatin1(address))), address);
    }
};

ORVANTO_TEST_MAIN(TestHttpClient)
#include "tst_http_client.moc"
