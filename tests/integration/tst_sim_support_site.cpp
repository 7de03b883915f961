// The simulated support site: nonce, sign-in form, cameras configuration, pages, HTTPS, faults.
#include "support/test_main.h"

#include "support/sim_test_http.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/scenario_json.h"
#include "sim/simulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QXmlStreamReader>

using namespace sim;
using namespace simtest;

namespace {

// Checks the simulated support site over HTTP and HTTPS, from the sign-in to the cameras
// configuration and injected faults, and the reading of scenario files. Most tests send requests
// to one shared simulator, then look at the reply and often at the newest event in its log. A
// sign-in first fetches a nonce and posts it with the form; the cookie it yields is the one the
// configuration and the pages go by. Faults act on the shared simulator, so a test that sets one
// must clear it again. The scenario file tests at the end work on JSON alone.
QJsonObject jsonOf(const Reply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// The caller owns the returned form and deletes it once the reply is in. Fields are added in the
// order of the list, which nonceServesOnce checks against the log.
QHttpMultiPart *form(const QList<QPair<QByteArray, QByteArray>> &fields)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
        part.setBody(value);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

class TestSimSupportSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signIn_data();
    void signIn();
    void nonceServesOnce();
    void camerasConfigNeedsTheCookie_data();
    void camerasConfigNeedsTheCookie();
    void camerasConfigCarriesActualAddressesAndPorts();
    void pagesSayWhoseCookieArrived();
    void httpsIsTrustedOnlyThroughTheCa();
    void faults_data();
    void faults();
    void controlEndpointSetsFaultsAndShowsEvents();
    void scenarioFileRoundTrips();
    void scenarioErrors_data();
    void scenarioErrors();

private:
    QString nonce();

    std::unique_ptr<Simulator> m_sim;
    // The first account's cookie as "name=value", ready for a Cookie header. It is set once in
    // initTestCase.
    QString m_cookie;
};

void TestSimSupportSite::initTestCase()
{
    m_sim = std::make_unique<Simulator>(demoScenario());
    // No test here plays a stream, while controlEndpointSetsFaultsAndShowsEvents needs the control
    // endpoint. Both are set before start.
    m_sim->setRtspEnabled(false);
    m_sim->setControlEndpointEnabled(true);
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
    m_cookie = m_sim->scenario().accounts.first().cookie();
}

// Asks the site for a new nonce at each call. A reply without the expected JSON gives an empty
// string rather than an error, since missing values read as empty.
QString TestSimSupportSite::nonce()
{
    const Reply reply = send(requestTo(
        m_sim->supportSiteUrl(), QStringLiteral("/?api-orvantoplus=get-wc-login-form-nonce")));
    const QJsonObject json = jsonOf(reply);
    return json.value(QStringLiteral("data")).toObject().value(QStringLiteral("nonce")).toString();
}

void TestSimSupportSite::signIn_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nonce"); // "fresh": fetched just before
    QTest::addColumn<QString>("submit");
    QTest::addColumn<bool>("multipart");
    QTest::addColumn<int>("status");
    // The simulator's own reason, read from its log. It separates cases that share a status: a
    // wrong password, an unknown login and a bad nonce all give 403.
    QTest::addColumn<QString>("outcome");

    // The pattern for the rows below, each of which departs from it in one point, so that the
    // outcome has a single cause.
    QTest::newRow("right login") << "demo"
                                 << "demo-orvanto"
                                 << "fresh"
                                 << "Identification" << true << 200 << "signedIn";
    QTest::newRow("email as login") << "demo@orvanto.test"
                                    << "demo-orvanto"
                                    << "fresh"
                                    << "Identification" << true << 200 << "signedIn";
    QTest::newRow("wrong password") << "demo"
                                    << "demo-orvant0"
                                    << "fresh"
                                    << "Identification" << true << 403 << "wrongPassword";
    QTest::newRow("unknown login") << "nobody"
                                   << "demo-orvanto"
                                   << "fresh"
                                   << "Identification" << true << 403 << "unknownLogin";
    // Only the capital D differs from the accepted "demo": logins are matched with their case.
    QTest::newRow("login in another case") << "Demo"
                                           << "demo-orvanto"
                                           << "fresh"
                                           << "Identification" << true << 403 << "unknownLogin";
    QTest::newRow("nonce never issued") << "demo"
                                        << "demo-orvanto"
                                        << "0123456789"
                                        << "Identification" << true << 403 << "badNonce";
    QTest::newRow("submit field wrong") << "demo"
                                        << "demo-orvanto"
                                        << "fresh"
                                        << "Connexion" << true << 400 << "badSubmitField";
    QTest::newRow("url-encoded form") << "demo"
                                      << "demo-orvanto"
                                      << "fresh"
                                      << "Identification" << false << 400 << "notMultipart";
}

void TestSimSupportSite::signIn()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, nonce);
    QFETCH(QString, submit);
    QFETCH(bool, multipart);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    // Fetched here for each row, because a nonce that has served is refused. The local variable
    // hides the method, hence this->.
    if (nonce == QLatin1String("fresh"))
        nonce = this->nonce();
    QNetworkRequest request
        = requestTo(m_sim->supportSiteUrl(), QStringLiteral("/?page_id=9&api-orvantoplus=login"));
    Reply reply;
    if (multipart) {
        QHttpMultiPart *body
            = form({{"username", username.toUtf8()}, {"password", password.toUtf8()},
                {"woocommerce-login-nonce", nonce.toUtf8()}, {"login", submit.toUtf8()}});
        reply = send(request, "POST", {}, body);
        delete body;
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Login, password and submit field are the accepted ones and the nonce is fresh, so the
        // encoding of the form is the only ground for refusal. Apart from the nonce the body is
        // fixed: new values in the row's columns would not reach it.
        reply = send(request, "POST",
            "username=demo&password=demo-orvanto&woocommerce-login-nonce=" + nonce.toUtf8()
                + "&login=Identification");
    }
    QCOMPARE(reply.status, status);
    const QJsonObject json = jsonOf(reply);
    // The body must agree with the status: success is true for 200 and false, or absent, for a
    // refusal.
    QCOMPARE(json.value(QStringLiteral("success")).toBool(), status == 200);
    if (status == 200) {
        const QJsonObject data = json.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("customerId")).toString(), QStringLiteral("1042"));
        QCOMPARE(data.value(QStringLiteral("camerasCredentials"))
                     .toObject()
                     .value(QStringLiteral("login"))
                     .toString(),
            QStringLiteral("operateur"));
        // Name and value come apart in the reply and are joined as a Cookie header wants them.
        // They must equal m_cookie, which the other tests send without signing in first.
        const QJsonObject cookie = data.value(QStringLiteral("authCookie")).toObject();
        QCOMPARE(cookie.value(QStringLiteral("name")).toString() + QLatin1Char('=')
                + cookie.value(QStringLiteral("value")).toString(),
            m_cookie);
    }
    // The sign-in was the latest request, after any nonce fetch, so its event is the last one.
    const QJsonObject event = m_sim->events(QStringLiteral("http")).last();
    QCOMPARE(event.value(QStringLiteral("outcome")).toString(), outcome);
    // The log never holds the typed password.
    QVERIFY(!QJsonDocument(event).toJson().contains(password.toUtf8()));
}

void TestSimSupportSite::nonceServesOnce()
{
    const QString n = nonce();
    // The same form is posted twice with one nonce. The first sign-in uses it up, so the second
    // gets 403 although nothing else has changed.
    for (const int expected : {200, 403}) {
        QHttpMultiPart *body = form({{"username", "demo"}, {"password", "demo-orvanto"},
            {"woocommerce-login-nonce", n.toUtf8()}, {"login", "Identification"}});
        const Reply reply = send(
            requestTo(m_sim->supportSiteUrl(), QStringLiteral("/?page_id=9&api-orvantoplus=login")),
            "POST", {}, body);
        delete body;
        QCOMPARE(reply.status, expected);
    }
    // Taken from the second, refused post: the order of the fields is logged for a refusal too.
    QCOMPARE(
        m_sim->events(QStringLiteral("http")).last().value(QStringLiteral("fieldOrder")).toArray(),
        (QJsonArray{"username", "password", "woocommerce-login-nonce", "login"}));
}

void TestSimSupportSite::camerasConfigNeedsTheCookie_data()
{
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<int>("status");
    // Data functions run after initTestCase, so m_cookie is already filled here.
    QTest::newRow("the account's cookie") << m_cookie.toUtf8() << 200;
    // The cookie stands between two others, so the site has to search the header instead of
    // comparing it whole.
    QTest::newRow("among other cookies") << ("a=b; " + m_cookie.toUtf8() + "; c=d") << 200;
    QTest::newRow("no cookie") << QByteArray() << 403;
    QTest::newRow("right name, wrong value")
        << QByteArray("wordpress_logged_in_6f1c2e=demo") << 403;
    // section keeps everything after the first '=': "n=v" would leave "v". A value without its
    // name is not accepted.
    QTest::newRow("value alone") << m_cookie.section(QLatin1Char('='), 1).toUtf8() << 403;
}

void TestSimSupportSite::camerasConfigNeedsTheCookie()
{
    QFETCH(QByteArray, cookie);
    QFETCH(int, status);
    QNetworkRequest request = requestTo(
        m_sim->supportSiteUrl(), QStringLiteral("/?api-orvantoplus=get-cameras-config"));
    // An empty column means no Cookie header at all, not an empty one.
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    const Reply reply = send(request);
    QCOMPARE(reply.status, status);
    const QJsonValue config = jsonOf(reply)
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("camerasConfig"));
    // The configuration is XML held in a JSON string. A refused reply has no such value, which
    // reads as undefined and so is not a string.
    QCOMPARE(config.isString(), status == 200);
}

void TestSimSupportSite::camerasConfigCarriesActualAddressesAndPorts()
{
    QNetworkRequest request = requestTo(
        m_sim->supportSiteUrl(), QStringLiteral("/?api-orvantoplus=get-cameras-config"));
    request.setRawHeader("Cookie", m_cookie.toUtf8());
    const Reply reply = send(request);
    QXmlStreamReader xml(jsonOf(reply)
                             .value(QStringLiteral("data"))
                             .toObject()
                             .value(QStringLiteral("camerasConfig"))
                             .toString());
    QList<QMap<QString, QString>> items;
    QString child;
    // Each item element opens a new map, and the start elements after it go into the last map by
    // name. Elements before the first item, such as the root, are passed over because the list is
    // still empty. readElementText reads up to the closing tag and raises an error on a nested
    // element, so the hasError check below also shows that the items are flat.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("item"))
            items.append(QMap<QString, QString>());
        else if (xml.isStartElement() && !items.isEmpty())
            items.last().insert(xml.name().toString(), xml.readElementText());
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(items.size(), 14);
    // The map holds one entry per name, so a repeated element would lower the count just as a
    // missing one would.
    for (const auto &item : items)
        QCOMPARE(item.size(), 11);
    // Atelier B is camera 2 of the P7304, so this item also shows a camera number other than 1.
    const auto atelierB = std::find_if(items.begin(), items.end(), [](const auto &i) {
        return i.value(QStringLiteral("title")) == QLatin1String("Atelier B");
    });
    QVERIFY(atelierB != items.end());
    const ServerConfig *p7304 = m_sim->scenario().server(QStringLiteral("p7304"));
    QCOMPARE(atelierB->value(QStringLiteral("camera_lan")), p7304->lanAddress);
    QCOMPARE(atelierB->value(QStringLiteral("camera_wan")), p7304->wanAddress);
    QCOMPARE(atelierB->value(QStringLiteral("web_port")).toInt(), p7304->webPort);
    QCOMPARE(atelierB->value(QStringLiteral("commande_port")).toInt(), p7304->commandPort);
    // The comparisons above would also hold with 0 on both sides, since toInt gives 0 for missing
    // text. This check makes them mean real ports.
    QVERIFY(p7304->webPort != 0 && p7304->commandPort != 0 && p7304->rtspPort != 0);
    QCOMPARE(atelierB->value(QStringLiteral("camera")), QStringLiteral("2"));
    QCOMPARE(atelierB->value(QStringLiteral("CamType")), QStringLiteral("VorelRail"));
    QCOMPARE(atelierB->value(QStringLiteral("relais")), QStringLiteral("Poussoir"));
}

void TestSimSupportSite::pagesSayWhoseCookieArrived()
{
    QNetworkRequest request
        = requestTo(m_sim->supportSiteUrl(), QStringLiteral("/mon-compte/commandes/"));
    // Sent before the cookie is added to the same request: a visitor without one gets the page
    // with an empty login.
    QVERIFY(send(request).body.contains("data-login=\"\""));
    request.setRawHeader("Cookie", m_cookie.toUtf8());
    const Reply reply = send(request);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("data-login=\"demo\""));
    QCOMPARE(
        send(requestTo(m_sim->supportSiteUrl(), QStringLiteral("/no-such-page/"))).status, 404);
}

void TestSimSupportSite::httpsIsTrustedOnlyThroughTheCa()
{
    QCOMPARE(m_sim->supportSiteHttpsUrl().scheme(), QStringLiteral("https"));
    QNetworkRequest untrusted = requestTo(
        m_sim->supportSiteHttpsUrl(), QStringLiteral("/?api-orvantoplus=get-wc-login-form-nonce"));
    // The certificate's authority is not among the system's, so the handshake fails and no HTTP
    // status arrives; 0 stands for that.
    const Reply refused = send(untrusted);
    QCOMPARE(refused.status, 0);
    QVERIFY(!refused.sslErrors.isEmpty());

    QFile file(m_sim->caCertificateFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Added to the default authorities rather than replacing them, and only in this configuration,
    // so other requests are unaffected.
    ssl.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    // A copy for the same address. The SSL configuration is the only difference, so it alone
    // explains why this request succeeds.
    QNetworkRequest trusted = untrusted;
    trusted.setSslConfiguration(ssl);
    const Reply reply = send(trusted);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.sslErrors.isEmpty());
    QCOMPARE(
        m_sim->events(QStringLiteral("http")).last().value(QStringLiteral("scheme")).toString(),
        QStringLiteral("https"));
}

void TestSimSupportSite::faults_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    // The least time the reply must take. It guards the two slow faults; the rows with 0 may
    // answer at once.
    QTest::addColumn<int>("minMs");
    QTest::addColumn<bool>("jsonBody");

    // The floor of 550 leaves 50 ms for coarse timers. The delay of 600 stays under the 1000 that
    // faults() passes to send, so the reply still arrives.
    QTest::newRow("delay") << QJsonObject{{"kind", "delay"}, {"delayMs", 600}} << 200 << 0 << 550
                           << true;
    // Here the request is given up after the 1000 ms that faults() allows, which shows as a
    // cancelled operation after at least 900. The body is empty, and empty text does not parse as
    // JSON.
    QTest::newRow("never answer") << QJsonObject{{"kind", "neverAnswer"}} << 0
                                  << int(QNetworkReply::OperationCanceledError) << 900 << false;
    QTest::newRow("refuse connections") << QJsonObject{{"kind", "refuseConnections"}} << 0
                                        << int(QNetworkReply::ConnectionRefusedError) << 0 << false;
    QTest::newRow("status 500") << QJsonObject{{"kind", "status"}, {"status", 500}} << 500
                                << int(QNetworkReply::InternalServerError) << 0 << true;
    // Status and error are those of a good reply; only parsing the body reveals the fault.
    QTest::newRow("malformed body")
        << QJsonObject{{"kind", "malformedBody"}} << 200 << 0 << 0 << false;
    // The test asks for the nonce, whose address does not contain get-cameras-config. The fault is
    // set but does not apply, and the reply is normal.
    QTest::newRow("matching another request")
        << QJsonObject{{"kind", "status"}, {"status", 500}, {"match", "get-cameras-config"}} << 200
        << 0 << 0 << true;
}

void TestSimSupportSite::faults()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, status);
    QFETCH(int, error);
    QFETCH(int, minMs);
    QFETCH(bool, jsonBody);
    m_sim->setSupportSiteFault(Fault::fromJson(fault));
    const Reply reply = send(requestTo(m_sim->supportSiteUrl(),
                                 QStringLiteral("/?api-orvantoplus=get-wc-login-form-nonce")),
        "GET", {}, nullptr, 1000);
    // Cleared before the first check, because a failing QCOMPARE leaves the function and would
    // hand the fault on to the tests that follow.
    m_sim->clearFaults();
    QCOMPARE(reply.status, status);
    QCOMPARE(int(reply.error), error);
    QVERIFY2(reply.elapsedMs >= minMs, qPrintable(QString::number(reply.elapsedMs)));
    QJsonParseError parse;
    QJsonDocument::fromJson(reply.body, &parse);
    // Compares two booleans, so a body that parses where it should not fails the row as well.
    QCOMPARE(parse.error == QJsonParseError::NoError, jsonBody);
    // Cleared: the site answers again.
    QCOMPARE(send(requestTo(m_sim->supportSiteUrl(),
                      QStringLiteral("/?api-orvantoplus=get-wc-login-form-nonce")))
                 .status,
        200);
}

void TestSimSupportSite::controlEndpointSetsFaultsAndShowsEvents()
{
    QNetworkRequest put = requestTo(m_sim->controlUrl(), QStringLiteral("/faults/support"));
    // The same page is asked for with the fault set and again after the DELETE: 502, then 200. The
    // fault therefore covers ordinary pages too, and takes hold without a restart.
    QCOMPARE(send(put, "PUT", R"({"kind":"status","status":502})").status, 200);
    QCOMPARE(send(requestTo(m_sim->supportSiteUrl(), QStringLiteral("/contact/"))).status, 502);
    QCOMPARE(send(requestTo(m_sim->controlUrl(), QStringLiteral("/faults")), "DELETE").status, 200);
    QCOMPARE(send(requestTo(m_sim->supportSiteUrl(), QStringLiteral("/contact/"))).status, 200);
    // An unknown target in the path gives 404, whereas an unknown kind in the body, sent below to
    // a known target, gives 400.
    QCOMPARE(send(requestTo(m_sim->controlUrl(), QStringLiteral("/faults/nope")), "PUT",
                 R"({"kind":"delay"})")
                 .status,
        404);
    QCOMPARE(send(put, "PUT", R"({"kind":"explode"})").status, 400);

    const Reply events = send(requestTo(m_sim->controlUrl(), QStringLiteral("/events?kind=http")));
    const QJsonArray array = QJsonDocument::fromJson(events.body).array();
    QVERIFY(array.size() >= 2);
    // Starts below any real time, so that a first event at 0 passes. Equal times are allowed; only
    // a step back fails.
    double previous = -1;
    for (const QJsonValue &e : array) {
        QCOMPARE(e.toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("http"));
        QVERIFY(e.toObject().value(QStringLiteral("t")).toDouble() >= previous);
        previous = e.toObject().value(QStringLiteral("t")).toDouble();
    }
    // Two requests went to the control endpoint after the last visit to /contact/, and the listing
    // itself is a third. That /contact/ still comes last shows that control requests are not
    // logged as "http".
    QCOMPARE(array.last().toObject().value(QStringLiteral("path")).toString(),
        QStringLiteral("/contact/"));
}

// The scenario goes to JSON, back, and to JSON again, and the two texts must match, so a value
// lost or changed in reading shows up. The count of 14 cameras makes sure that it is not two empty
// scenarios that agree.
void TestSimSupportSite::scenarioFileRoundTrips()
{
    const Scenario again = scenarioFromJson(scenarioToJson(demoScenario()));
    QCOMPARE(scenarioToJson(again), scenarioToJson(demoScenario()));
    QCOMPARE(again.accounts.first().cameras.size(), 14);
}

void TestSimSupportSite::scenarioErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    // The inner fields of a valid account, without its braces. The rows put them between an
    // opening {"accounts":[{ and their own servers or cameras, so that the account itself raises
    // no error before the faulty part is reached.
    const QByteArray account
        = R"("login":"a","password":"p","customerId":"1","camerasCredentials":{"login":"l","password":"p"},"authCookie":{"name":"n","value":"v"})";
    QTest::newRow("not JSON") << QByteArray("{") << "not JSON";
    QTest::newRow("missing password")
        << QByteArray(R"({"accounts":[{"login":"a"}]})") << "missing \"password\"";
    // The account has a camera but no servers, so the reference to "x" cannot be resolved.
    QTest::newRow("unknown server") << QByteArray(R"({"accounts":[{)" + account
        + R"(,"cameras":[{"title":"t","CamType":"Vorel","server":"x"}]}]})")
                                    << "no server \"x\"";
    QTest::newRow("address not loopback") << QByteArray(R"({"accounts":[{)" + account
        + R"(,"servers":[{"id":"s","mac":"m","lan":"10.0.0.1","wan":"127.0.0.2"}]}]})")
                                          << "not an IPv4 loopback address";
    // The port is 80 but quoted. A string is refused rather than converted, and the message names
    // the field.
    QTest::newRow("port as text") << QByteArray(R"({"accounts":[{)" + account
        + R"(,"servers":[{"id":"s","mac":"m","lan":"127.0.0.3","wan":"127.0.0.2","webPort":"80"}]}]})")
                                  << "\"webPort\" must be an integer";
    QTest::newRow("unknown fault")
        << QByteArray(R"({"supportSite":{"fault":{"kind":"explode"}}})") << "unknown fault kind";
}

void TestSimSupportSite::scenarioErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    try {
        scenarioFromJson(json);
        // Reached only if the scenario was read without an exception. Only a ScenarioError counts
        // as the right refusal; an exception of another type is not caught here.
        QFAIL("accepted");
    } catch (const ScenarioError &e) {
        // Each row gives only a fragment of the message, so the wording around it may change
        // without breaking the test.
        QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
    }
}

ORVANTO_TEST_MAIN(TestSimSupportSite)
#include "tst_sim_support_site.moc"
