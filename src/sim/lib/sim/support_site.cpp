/*
 * Plays a small shop and support web site for the client under simulation, answering on loopback
 * over HTTP and, given a certificate, HTTPS. Both listeners pass their requests to one handler,
 * which splits them by URL into JSON API calls and HTML pages. A client first fetches a nonce,
 * posts it back with the sign-in form, and receives an auth cookie; later requests are tied to an
 * account by that cookie alone, with no session kept here. The set of unspent nonces is the state
 * shared between requests. Handlers also fill in the event object they are given, including for
 * refused requests.
 */
#include "sim/support_site.h"

#include "sim/event_log.h"
#include "sim/http_server.h"
#include "sim/scenario.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>

namespace sim {

namespace {

// Query item that turns a request for "/" into an API call, as in "/?api-orvantoplus=login"; its
// value selects the call.
const QString kApi = QStringLiteral("api-orvantoplus");

// Failed API calls use the same envelope as successful ones, "success" beside "data", so a client
// can parse the body before looking at the HTTP status.
HttpResponse refusal(int status, const QString &code, const QString &message)
{
    return HttpResponse::json(status,
        {{QStringLiteral("success"), false},
            {QStringLiteral("data"),
                QJsonObject{
                    {QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}});
}

// Splits a Cookie header on semicolons and keeps the order received. "a=1; b; c=x=y" gives (a, 1),
// (b, empty) and (c, x=y): only the first equals sign separates, so a value may contain more of
// them. Empty items, as left by a trailing semicolon, are dropped.
QList<QPair<QByteArray, QByteArray>> cookiesOf(const QByteArray &header)
{
    QList<QPair<QByteArray, QByteArray>> cookies;
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf('=');
        if (eq < 0)
            cookies.append({item, {}});
        else
            cookies.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    return cookies;
}

// Name and value must both equal an account's, byte for byte in UTF-8. Cookies are tried in header
// order, so when several match, the earliest in the header decides. The result points into the
// scenario's own account list and stays valid only while that list is unchanged; null means no
// match.
const AccountConfig *matchCookie(const Scenario &scenario, const QByteArray &header)
{
    for (const auto &[name, value] : cookiesOf(header)) {
        for (const AccountConfig &a : scenario.accounts) {
            if (name == a.cookieName.toUtf8() && value == a.cookieValue.toUtf8())
                return &a;
        }
    }
    return nullptr;
}

} // namespace

// Built on the first call and then shared. page() compares paths for equality, so the final slash
// counts: "/contact/" is found, "/contact" is not.
const QList<QPair<QString, QString>> &SupportSite::pages()
{
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("/category/aide-client/"), QStringLiteral("Aide client")},
        {QStringLiteral("/contact/"), QStringLiteral("Nous contacter")},
        {QStringLiteral("/reservation-de-creneau-de-support/"), QStringLiteral("Rendez-vous")},
        {QStringLiteral("/mon-compte/commandes/"), QStringLiteral("Mes factures")},
        {QStringLiteral("/iump-reset-password/"), QStringLiteral("Mot de passe oublié")},
        {QStringLiteral("/commander/"), QStringLiteral("Commander")},
        {QStringLiteral("/politique-de-confidentialite/"), QStringLiteral("Mentions légales")},
    };
    return list;
}

// Reports cookie names but leaves out their values, so the auth cookie's secret does not enter the
// event by this route.
QJsonObject describeCookie(const Scenario &scenario, const QByteArray &cookieHeader)
{
    QJsonArray names;
    for (const auto &c : cookiesOf(cookieHeader))
        names.append(QString::fromUtf8(c.first));
    const AccountConfig *account = matchCookie(scenario, cookieHeader);
    return {{QStringLiteral("present"), !cookieHeader.isEmpty()}, {QStringLiteral("names"), names},
        {QStringLiteral("account"), account ? account->login : QString()}};
}

// Walks the body from one delimiter to the next. Pairs are appended as they are read, so after a
// false return the list may already hold the parts before the bad one; callers should discard it.
// The pointer must not be null.
bool parseMultipartForm(const QByteArray &contentType, const QByteArray &body,
    QList<QPair<QString, QByteArray>> *fields)
{
    // The boundary may be quoted or bare: group 2 holds the text inside quotes, group 3 the bare
    // form, and just one of them is filled.
    static const QRegularExpression boundaryRe(
        QStringLiteral("^multipart/form-data\\s*;.*boundary=(\"([^\"]+)\"|([^;\\s]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = boundaryRe.match(QString::fromLatin1(contentType));
    if (!m.hasMatch())
        return false;
    const QByteArray boundary
        = "--" + (m.captured(2).isEmpty() ? m.captured(3) : m.captured(2)).toLatin1();
    // Searching for the first delimiter, rather than expecting it at offset 0, skips any preamble.
    qsizetype at = body.indexOf(boundary);
    if (at < 0)
        return false;
    for (;;) {
        // At the top of each pass "at" stands on a delimiter. With boundary=X that is "--X": two
        // more dashes close the form and anything after them is ignored, while a line break opens
        // another part.
        at += boundary.size();
        if (body.mid(at, 2) == "--")
            return true;
        if (body.mid(at, 2) != "\r\n")
            return false;
        at += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and stays out of the field's value. Finding none means the body was cut
        // short.
        const qsizetype next = body.indexOf("\r\n" + boundary, at);
        if (next < 0)
            return false;
        const QByteArray part = body.mid(at, next - at);
        // The first blank line ends the part's headers; later ones belong to the value, which is
        // kept as raw bytes.
        const qsizetype headerEnd = part.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        QString name;
        for (const QByteArray &line : part.left(headerEnd).split('\n')) {
            const QByteArray l = line.trimmed();
            if (!l.toLower().startsWith("content-disposition:"))
                continue;
            // Requiring a semicolon and optional spaces right before "name" keeps the pattern from
            // matching inside filename="...".
            static const QRegularExpression nameRe(QStringLiteral(";\\s*name=\"([^\"]*)\""));
            const auto nm = nameRe.match(QString::fromUtf8(l));
            if (!l.toLower().contains("form-data") || !nm.hasMatch())
                return false;
            name = nm.captured(1);
        }
        if (name.isEmpty())
            return false;
        fields->append({name, part.mid(headerEnd + 4)});
        // Steps over the line break only, leaving "at" on the delimiter's dashes as the next pass
        // expects.
        at = next + 2;
    }
}

// The scenario and the log are held by pointer, not copied, so both must outlive the site.
SupportSite::SupportSite(const Scenario *scenario, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_log(log)
{
}

SupportSite::~SupportSite() = default;

// A null SSL configuration means plain HTTP only, and httpsPort() then stays 0.
bool SupportSite::start(
    quint16 httpPort, const QSslConfiguration &ssl, quint16 httpsPort, QString *error)
{
    const auto handler = [this](const HttpRequest &r, QJsonObject &e) { return handle(r, e); };
    m_http
        = new HttpServer(QStringLiteral("support"), QStringLiteral("site"), handler, m_log, this);
    if (!m_http->listen({QHostAddress(QHostAddress::LocalHost)}, httpPort, error))
        return false;
    if (ssl.isNull())
        return true;
    m_https
        = new HttpServer(QStringLiteral("support"), QStringLiteral("site"), handler, m_log, this);
    m_https->setSslConfiguration(ssl);
    // "localhost" may resolve to either loopback address first.
    QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost)};
    // Binding a throwaway server to ::1 shows whether the machine has IPv6 loopback at all. The
    // probe is closed when the if statement ends, before the real listen.
    if (QTcpServer probe; probe.listen(QHostAddress(QHostAddress::LocalHostIPv6), 0))
        addresses.append(QHostAddress(QHostAddress::LocalHostIPv6));
    // With two addresses a failure may come from the IPv6 one alone, so a second attempt uses just
    // 127.0.0.1. With one address there is nothing left to drop.
    if (!m_https->listen(addresses, httpsPort, error)) {
        if (addresses.size() == 1 || !m_https->listen(addresses.mid(0, 1), httpsPort, error))
            return false;
    }
    m_http->setFault(m_scenario->supportSiteFault);
    m_https->setFault(m_scenario->supportSiteFault);
    return true;
}

quint16 SupportSite::httpPort() const
{
    return m_http ? m_http->port() : 0;
}

quint16 SupportSite::httpsPort() const
{
    return m_https ? m_https->port() : 0;
}

// Acts on the listeners that exist, so it has no effect before start() has created them.
void SupportSite::setFault(const Fault &fault)
{
    if (m_http)
        m_http->setFault(fault);
    if (m_https)
        m_https->setFault(fault);
}

// Reading the HTTP listener is enough after setFault(), which gives both listeners the same fault.
Fault SupportSite::fault() const
{
    return m_http ? m_http->fault() : Fault{};
}

HttpResponse SupportSite::handle(const HttpRequest &request, QJsonObject &event)
{
    bool hasApi = false;
    // The flag separates an absent item from an empty one: "/?api-orvantoplus=" is still an API
    // call and gets the JSON 400, while plain "/" is the home page. On any other path the item is
    // ignored.
    const QString api = request.queryItem(kApi, &hasApi);
    if (request.path == QLatin1String("/") && hasApi) {
        event.insert(QStringLiteral("api"), api);
        if (api == QLatin1String("get-wc-login-form-nonce"))
            return nonce(request, event);
        if (api == QLatin1String("login"))
            return signIn(request, event);
        if (api == QLatin1String("get-cameras-config"))
            return camerasConfig(request, event);
        return refusal(400, QStringLiteral("unknown_api"), QStringLiteral("Unknown request"));
    }
    return page(request, event);
}

HttpResponse SupportSite::nonce(const HttpRequest &request, QJsonObject &event)
{
    if (request.method != "GET")
        return refusal(405, QStringLiteral("method"), QStringLiteral("GET only"));
    // Keeps the last ten hex digits and pads short numbers with zeros, so the length is constant:
    // 0x123456789abcdef0 gives "789abcdef0", 0x1f gives "000000001f".
    const QString nonce = QString::number(QRandomGenerator::global()->generate64(), 16)
                              .right(10)
                              .rightJustified(10, QLatin1Char('0'));
    // Both listeners use this one set, so a nonce fetched over HTTP can be spent over HTTPS.
    m_nonces.insert(nonce);
    event.insert(QStringLiteral("nonce"), nonce);
    return HttpResponse::json(200,
        {{QStringLiteral("success"), true},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("nonce"), nonce}}}});
}

// Checks run from the request's shape to its content: method, page, form, nonce, then login and
// password. The first failure decides both the reply and the event's "outcome", so reordering them
// changes what clients and event readers see.
HttpResponse SupportSite::signIn(const HttpRequest &request, QJsonObject &event)
{
    event.insert(QStringLiteral("pageId"), request.queryItem(QStringLiteral("page_id")));
    event.insert(
        QStringLiteral("contentType"), QString::fromLatin1(request.header("Content-Type")));
    event.insert(QStringLiteral("cookie"), describeCookie(*m_scenario, request.header("Cookie")));
    const auto outcome = [&](const QString &o) { event.insert(QStringLiteral("outcome"), o); };
    if (request.method != "POST") {
        outcome(QStringLiteral("notPost"));
        return refusal(405, QStringLiteral("method"), QStringLiteral("POST only"));
    }
    // The shop's sign-in form lives on its account page; the endpoint answers there only.
    if (request.queryItem(QStringLiteral("page_id")) != QLatin1String("9")) {
        outcome(QStringLiteral("notOnTheAccountPage"));
        m_log->protocolError(
            QStringLiteral("support"), QStringLiteral("sign-in without page_id=9"));
        return refusal(404, QStringLiteral("not_found"), QStringLiteral("No such page"));
    }
    QList<QPair<QString, QByteArray>> fields;
    if (!parseMultipartForm(request.header("Content-Type"), request.body, &fields)) {
        outcome(QStringLiteral("notMultipart"));
        return refusal(
            400, QStringLiteral("bad_form"), QStringLiteral("Expected a multipart form"));
    }
    // The order goes into an array because a JSON object sorts its keys and holds each name once;
    // a repeated field shows up twice here. The password is masked at a fixed width in the event,
    // while "values" keeps the real one for the comparison below.
    QJsonArray order;
    QJsonObject form;
    QMap<QString, QString> values;
    bool repeated = false;
    for (const auto &[name, value] : fields) {
        order.append(name);
        repeated = repeated || values.contains(name);
        values.insert(name, QString::fromUtf8(value));
        form.insert(name,
            name == QLatin1String("password") ? QStringLiteral("********")
                                              : QString::fromUtf8(value));
    }
    event.insert(QStringLiteral("form"), form);
    event.insert(QStringLiteral("fieldOrder"), order);
    // Only presence is tested, and the first absent name in this list is the one reported: a form
    // holding just "username" is told about "password".
    for (const char *required : {"username", "password", "woocommerce-login-nonce", "login"}) {
        if (!values.contains(QLatin1String(required))) {
            outcome(QStringLiteral("missingField"));
            return refusal(400, QStringLiteral("missing_field"),
                QStringLiteral("Missing field %1").arg(QLatin1String(required)));
        }
    }
    if (repeated) {
        outcome(QStringLiteral("repeatedField"));
        return refusal(400, QStringLiteral("bad_form"), QStringLiteral("A field is repeated"));
    }
    if (values.value(QStringLiteral("login")) != QLatin1String("Identification")) {
        outcome(QStringLiteral("badSubmitField"));
        return refusal(400, QStringLiteral("bad_form"), QStringLiteral("Unexpected form"));
    }
    // A nonce serves once, whatever the outcome of the attempt that presents it.
    const QString nonce = values.value(QStringLiteral("woocommerce-login-nonce"));
    // remove() tests and spends the nonce in one step. A wrong password therefore costs the nonce
    // and the client must fetch another, whereas a request refused further up leaves it usable.
    if (!m_nonces.remove(nonce)) {
        outcome(QStringLiteral("badNonce"));
        return refusal(403, QStringLiteral("invalid_nonce"),
            QStringLiteral("La session a expiré, veuillez réessayer."));
    }
    const AccountConfig *account = m_scenario->account(values.value(QStringLiteral("username")));
    if (!account) {
        outcome(QStringLiteral("unknownLogin"));
        return refusal(
            403, QStringLiteral("invalid_username"), QStringLiteral("Identifiant inconnu."));
    }
    if (account->password != values.value(QStringLiteral("password"))) {
        outcome(QStringLiteral("wrongPassword"));
        return refusal(
            403, QStringLiteral("incorrect_password"), QStringLiteral("Mot de passe incorrect."));
    }
    outcome(QStringLiteral("signedIn"));
    event.insert(QStringLiteral("account"), account->login);
    return HttpResponse::json(200,
        {{QStringLiteral("success"), true},
            {QStringLiteral("data"),
                QJsonObject{
                    {QStringLiteral("camerasCredentials"),
                        QJsonObject{{QStringLiteral("login"), account->cameraLogin},
                            {QStringLiteral("password"), account->cameraPassword}}},
                    {QStringLiteral("authCookie"),
                        QJsonObject{{QStringLiteral("name"), account->cookieName},
                            {QStringLiteral("value"), account->cookieValue}}},
                    {QStringLiteral("customerId"), account->customerId},
                    {QStringLiteral("displayName"), account->login},
                }}});
}

// Records the cookie in the event even when no account matches, and returns null in that case.
const AccountConfig *SupportSite::accountOfCookie(
    const HttpRequest &request, QJsonObject &event) const
{
    event.insert(QStringLiteral("cookie"), describeCookie(*m_scenario, request.header("Cookie")));
    return matchCookie(*m_scenario, request.header("Cookie"));
}

// The cookie is looked up before the method check so that the event describes it for refused
// requests too.
HttpResponse SupportSite::camerasConfig(const HttpRequest &request, QJsonObject &event)
{
    const AccountConfig *account = accountOfCookie(request, event);
    if (request.method != "GET")
        return refusal(405, QStringLiteral("method"), QStringLiteral("GET only"));
    if (!account)
        return refusal(403, QStringLiteral("not_logged_in"), QStringLiteral("Non connecté."));
    event.insert(QStringLiteral("cameras"), account->cameras.size());
    return HttpResponse::json(200,
        {{QStringLiteral("success"), true},
            {QStringLiteral("data"),
                QJsonObject{
                    {QStringLiteral("camerasConfig"), m_scenario->camerasConfigXml(*account)}}}});
}

// An unknown path gives 404 whatever the method; 405 is kept for pages that exist. A bad cookie is
// no error here, it only changes the session line.
HttpResponse SupportSite::page(const HttpRequest &request, QJsonObject &event)
{
    const AccountConfig *account = accountOfCookie(request, event);
    QString title;
    if (request.path == QLatin1String("/")) {
        title = QStringLiteral("Orvanto — assistance");
    } else {
        for (const auto &[path, pageTitle] : pages()) {
            if (path == request.path)
                title = pageTitle;
        }
    }
    if (title.isEmpty())
        return HttpResponse::html(404, QStringLiteral("Page introuvable"),
            QStringLiteral("<p>Cette page n'existe pas.</p>"));
    if (request.method != "GET" && request.method != "HEAD")
        return HttpResponse::text(405, "GET only\n");
    QString session;
    // The three texts tell apart a recognised cookie, one that was sent but matches no account,
    // and none at all. data-login carries the same result for programs: the login, or empty when
    // not signed in. Login and customer id are escaped because they land in markup, and the
    // two-argument arg() fills both in one pass, so a "%2" inside a login is left alone.
    if (account) {
        session = QStringLiteral("<p id=\"session\" data-login=\"%1\">Connecté en tant que %1 "
                                 "(client %2).</p>")
                      .arg(htmlEscaped(account->login), htmlEscaped(account->customerId));
    } else if (request.hasHeader("Cookie")) {
        session = QStringLiteral("<p id=\"session\" data-login=\"\">Non connecté : le cookie de "
                                 "connexion reçu n'est pas reconnu.</p>");
    } else {
        session = QStringLiteral("<p id=\"session\" data-login=\"\">Non connecté : aucun cookie de "
                                 "connexion reçu.</p>");
    }
    return HttpResponse::html(200, title, session);
}

} // namespace sim
