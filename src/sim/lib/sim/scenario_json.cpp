/*
 * Converts a scenario between its JSON text and the structs, refusing input that does not fit.
 * Reading goes from the document down through accounts to servers and cameras, each level wrapping
 * its object in a Reader that knows its place in the document, so an error names the exact spot.
 * Checks on a single value happen while it is read; those that compare accounts, servers and
 * cameras wait for validate(), once everything is loaded. Writing mirrors this and leaves out some
 * optional parts that hold nothing, which the reader fills with the same defaults.
 */
#include "sim/scenario_json.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>

namespace sim {

namespace {

// Must stay in step with the names that Scenario::camerasConfigXml() looks up: a name added only
// here would be accepted and then have no effect.
const QStringList kOverridableChildren{
    QStringLiteral("camera_lan"),
    QStringLiteral("camera_wan"),
    QStringLiteral("mac"),
    QStringLiteral("web_port"),
    QStringLiteral("commande_port"),
    QStringLiteral("rtsp_port"),
};

// The place is a path into the document, which gives messages such as: accounts[0].servers[1]:
// missing "id". Being noreturn, it can end a branch of a function that must return a value, as in
// readFault().
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ScenarioError((where + QStringLiteral(": ") + what).toStdString());
}

// Typed access to one JSON object. An absent key takes the fallback or fails as missing, while a
// key of the wrong type always fails; an explicit null counts as the wrong type, not as absent.
// Keys that nobody asks for are not reported.
class Reader
{
public:
    Reader(QJsonObject object, QString where)
        : m_object(std::move(object))
        , m_where(std::move(where))
    {
    }

    // Without a fallback the key is required. A key that is present with an empty string counts as
    // given, so the fallback is not used.
    QString text(const char *key, const std::optional<QString> &fallback = std::nullopt) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (!fallback)
                fail(m_where, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return *fallback;
        }
        if (!v.isString())
            fail(m_where, QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
        return v.toString();
    }

    qint64 integer(const char *key, qint64 fallback, qint64 min, qint64 max) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble();
        // The range first: converting a number beyond it to an integer is undefined.
        if (!v.isDouble() || !(d >= double(min) && d <= double(max)) || d != double(qint64(d)))
            fail(m_where,
                QStringLiteral("\"%1\" must be an integer from %2 to %3")
                    .arg(QLatin1String(key))
                    .arg(min)
                    .arg(max));
        return qint64(d);
    }

    // An absent optional object and a present empty one both come back empty, so callers treat
    // them alike.
    QJsonObject object(const char *key, bool required) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(m_where, QStringLiteral("missing \"%1\"").arg(QLatin1String(key)));
            return {};
        }
        if (!v.isObject())
            fail(m_where, QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    QJsonArray array(const char *key) const
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(m_where, QStringLiteral("\"%1\" must be an array").arg(QLatin1String(key)));
        return v.toArray();
    }

private:
    QJsonObject m_object;
    QString m_where;
};

// Array elements have no key for a Reader to check, so their type is tested here before one is
// built on them.
QJsonObject elementObject(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fail(where, QStringLiteral("must be an object"));
    return v.toObject();
}

// An empty object means no fault. The parser's invalid_argument is turned into a ScenarioError
// that carries the place, so callers have one exception type to handle for bad input.
Fault readFault(const QJsonObject &json, const QString &where)
{
    if (json.isEmpty())
        return {};
    try {
        return Fault::fromJson(json);
    } catch (const std::invalid_argument &e) {
        fail(where, QString::fromUtf8(e.what()));
    }
}

ServerConfig readServer(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    ServerConfig s;
    s.id = r.text("id");
    // The kind must be settled before the product number and firmware are read, because isAxis()
    // picks their fallback: the struct's default for an Axis server, an empty text for a Pardex.
    const QString kind = r.text("kind", QStringLiteral("axis"));
    if (kind == QLatin1String("axis"))
        s.kind = ServerConfig::Kind::Axis;
    else if (kind == QLatin1String("pardex"))
        s.kind = ServerConfig::Kind::Pardex;
    else
        fail(where, QStringLiteral("\"kind\" must be \"axis\" or \"pardex\""));
    s.productNumber = r.text("productNumber", s.isAxis() ? s.productNumber : QString());
    s.firmwareVersion = r.text("firmwareVersion", s.isAxis() ? s.firmwareVersion : QString());
    s.mac = r.text("mac");
    s.reportedMac = r.text("reportedMac", QString());
    s.lanAddress = r.text("lan");
    s.wanAddress = r.text("wan");
    for (const QString &address : {s.lanAddress, s.wanAddress}) {
        if (QHostAddress(address).protocol() != QAbstractSocket::IPv4Protocol
            || !QHostAddress(address).isLoopback())
            fail(where, QStringLiteral("\"%1\" is not an IPv4 loopback address").arg(address));
    }
    if (s.lanAddress == s.wanAddress)
        fail(where, QStringLiteral("\"lan\" and \"wan\" must differ"));
    const QString answersAt = r.text("answersAt", QStringLiteral("both"));
    // Both flags start as true, so this case has nothing to change and the others only clear
    // flags.
    if (answersAt == QLatin1String("both")) {
    } else if (answersAt == QLatin1String("lan")) {
        s.answersAtWan = false;
    } else if (answersAt == QLatin1String("wan")) {
        s.answersAtLan = false;
    } else if (answersAt == QLatin1String("none")) {
        s.answersAtLan = s.answersAtWan = false;
    } else {
        fail(where, QStringLiteral("\"answersAt\" must be both, lan, wan or none"));
    }
    // The range given to integer() is exactly that of quint16, so the casts cannot truncate: 65536
    // is an error, not port 0.
    s.webPort = quint16(r.integer("webPort", 0, 0, 65535));
    s.commandPort = quint16(r.integer("commandPort", 0, 0, 65535));
    s.rtspPort = quint16(r.integer("rtspPort", 0, 0, 65535));
    s.ioPortCount = int(r.integer("ioPorts", 4, 1, 16));
    const QString rtspAuth = r.text("rtspAuth", QStringLiteral("digest"));
    if (rtspAuth == QLatin1String("digest"))
        s.rtspAuth = ServerConfig::RtspAuth::Digest;
    else if (rtspAuth == QLatin1String("basic"))
        s.rtspAuth = ServerConfig::RtspAuth::Basic;
    else
        fail(where, QStringLiteral("\"rtspAuth\" must be \"digest\" or \"basic\""));
    s.fault = readFault(r.object("fault", false), where + QStringLiteral(".fault"));
    return s;
}

CameraConfig readCamera(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    CameraConfig c;
    c.title = r.text("title");
    c.type = r.text("CamType");
    c.link = r.text("link", QString());
    // The struct's own default serves as the fallback, so it is defined in one place.
    c.relayType = r.text("relais", c.relayType);
    // This range is wider than what a server has. The real limit depends on the server's kind,
    // which is not known here, so validate() applies it: camera 5 passes here and is refused there
    // for either kind.
    c.cameraNumber = int(r.integer("camera", 1, 1, 255));
    c.serverId = r.text("server");
    // Values must be strings even for ports, as they go into the XML unchanged: "80" is accepted,
    // the number 80 is not. The text itself is not checked, so a document with an unusable port
    // can be made on purpose.
    const QJsonObject overrides = r.object("xml", false);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (!kOverridableChildren.contains(it.key()))
            fail(where, QStringLiteral("\"xml\" cannot override \"%1\"").arg(it.key()));
        if (!it.value().isString())
            fail(where, QStringLiteral("\"xml\".\"%1\" must be a string").arg(it.key()));
        c.xmlOverrides.insert(it.key(), it.value().toString());
    }
    return c;
}

AccountConfig readAccount(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    AccountConfig a;
    a.login = r.text("login");
    a.email = r.text("email", QString());
    a.password = r.text("password");
    a.customerId = r.text("customerId");
    // Both nested objects are required, and each gets its own path, so a missing password here is
    // not mistaken for the account's own.
    const Reader creds(
        r.object("camerasCredentials", true), where + QStringLiteral(".camerasCredentials"));
    a.cameraLogin = creds.text("login");
    a.cameraPassword = creds.text("password");
    const Reader cookie(r.object("authCookie", true), where + QStringLiteral(".authCookie"));
    a.cookieName = cookie.text("name");
    a.cookieValue = cookie.text("value");
    // cookie() joins the two with '=', so the name must not contain one: name "a=b" with value "c"
    // would give the same text as name "a" with value "b=c". A ';' separates cookies in a Cookie
    // header, so neither part may hold it.
    if (a.cookieName.isEmpty() || a.cookieName.contains(QLatin1Char('='))
        || a.cookieName.contains(QLatin1Char(';')) || a.cookieValue.contains(QLatin1Char(';')))
        fail(where,
            QStringLiteral("\"authCookie\" must have a name without '=' or ';' and a "
                           "value without ';'"));
    // The index goes into the path, and reading stops at the first element that fails.
    const QJsonArray servers = r.array("servers");
    for (int i = 0; i < servers.size(); ++i) {
        const QString w = where + QStringLiteral(".servers[%1]").arg(i);
        a.servers.append(readServer(elementObject(servers.at(i), w), w));
    }
    const QJsonArray cameras = r.array("cameras");
    for (int i = 0; i < cameras.size(); ++i) {
        const QString w = where + QStringLiteral(".cameras[%1]").arg(i);
        a.cameras.append(readCamera(elementObject(cameras.at(i), w), w));
    }
    return a;
}

QJsonObject cameraToJson(const CameraConfig &camera)
{
    QJsonObject json{
        {QStringLiteral("title"), camera.title},
        {QStringLiteral("CamType"), camera.type},
        {QStringLiteral("link"), camera.link},
        {QStringLiteral("relais"), camera.relayType},
        {QStringLiteral("camera"), camera.cameraNumber},
        {QStringLiteral("server"), camera.serverId},
    };
    // Left out when empty, which readCamera() reads back as no overrides.
    if (!camera.xmlOverrides.isEmpty()) {
        QJsonObject xml;
        for (auto it = camera.xmlOverrides.begin(); it != camera.xmlOverrides.end(); ++it)
            xml.insert(it.key(), it.value());
        json.insert(QStringLiteral("xml"), xml);
    }
    return json;
}

// The email is written even when empty; readAccount() gives the same result for an empty email as
// for an absent one.
QJsonObject accountToJson(const AccountConfig &account)
{
    QJsonArray serverArray;
    for (const ServerConfig &s : account.servers)
        serverArray.append(serverToJson(s));
    QJsonArray cameraArray;
    for (const CameraConfig &c : account.cameras)
        cameraArray.append(cameraToJson(c));
    return {
        {QStringLiteral("login"), account.login},
        {QStringLiteral("email"), account.email},
        {QStringLiteral("password"), account.password},
        {QStringLiteral("customerId"), account.customerId},
        {QStringLiteral("camerasCredentials"),
            QJsonObject{{QStringLiteral("login"), account.cameraLogin},
                {QStringLiteral("password"), account.cameraPassword}}},
        {QStringLiteral("authCookie"),
            QJsonObject{{QStringLiteral("name"), account.cookieName},
                {QStringLiteral("value"), account.cookieValue}}},
        {QStringLiteral("servers"), serverArray},
        {QStringLiteral("cameras"), cameraArray},
    };
}

} // namespace

// Folds the two answersAt flags back into the one word that readServer() expects: true for LAN and
// false for WAN becomes "lan", and both false becomes "none". The words here and there must stay
// the same.
QJsonObject serverToJson(const ServerConfig &server)
{
    QJsonObject json{
        {QStringLiteral("id"), server.id},
        {QStringLiteral("kind"),
            server.isAxis() ? QStringLiteral("axis") : QStringLiteral("pardex")},
        {QStringLiteral("mac"), server.mac},
        {QStringLiteral("lan"), server.lanAddress},
        {QStringLiteral("wan"), server.wanAddress},
        {QStringLiteral("answersAt"),
            server.answersAtLan && server.answersAtWan ? QStringLiteral("both")
                : server.answersAtLan                  ? QStringLiteral("lan")
                : server.answersAtWan                  ? QStringLiteral("wan")
                                                       : QStringLiteral("none")},
        {QStringLiteral("webPort"), server.webPort},
        {QStringLiteral("commandPort"), server.commandPort},
        {QStringLiteral("rtspPort"), server.rtspPort},
        {QStringLiteral("ioPorts"), server.ioPortCount},
        {QStringLiteral("rtspAuth"),
            server.rtspAuth == ServerConfig::RtspAuth::Basic ? QStringLiteral("basic")
                                                             : QStringLiteral("digest")},
    };
    // A Pardex gets neither key, and readServer() then gives it empty texts instead of the Axis
    // defaults.
    if (server.isAxis()) {
        json.insert(QStringLiteral("productNumber"), server.productNumber);
        json.insert(QStringLiteral("firmwareVersion"), server.firmwareVersion);
    }
    // The stored field is written, not macReported(), so a server without a separate MAC still
    // follows its mac after a reload.
    if (!server.reportedMac.isEmpty())
        json.insert(QStringLiteral("reportedMac"), server.reportedMac);
    if (!server.fault.isNone())
        json.insert(QStringLiteral("fault"), server.fault.toJson());
    return json;
}

Scenario scenarioFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw ScenarioError(QStringLiteral("scenario: not JSON: %1 at offset %2")
                                .arg(error.errorString())
                                .arg(error.offset)
                                .toStdString());
    if (!doc.isObject())
        fail(QStringLiteral("scenario"), QStringLiteral("must be a JSON object"));
    const Reader r(doc.object(), QStringLiteral("scenario"));
    Scenario s;
    // Absent or empty credentials keep the defaults of Scenario. Once the object holds anything,
    // both login and password are required, so a half-given pair is never completed from the
    // defaults.
    const QJsonObject pardex = r.object("pardexControllerCredentials", false);
    if (!pardex.isEmpty()) {
        const Reader p(pardex, QStringLiteral("pardexControllerCredentials"));
        s.pardexLogin = p.text("login");
        s.pardexPassword = p.text("password");
    }
    // An absent section passes through as an empty object, then as an empty fault, and ends as the
    // default Fault.
    const QJsonObject site = r.object("supportSite", false);
    s.supportSiteFault
        = readFault(Reader(site, QStringLiteral("supportSite")).object("fault", false),
            QStringLiteral("supportSite.fault"));
    const QJsonArray accounts = r.array("accounts");
    for (int i = 0; i < accounts.size(); ++i) {
        const QString w = QStringLiteral("accounts[%1]").arg(i);
        s.accounts.append(readAccount(elementObject(accounts.at(i), w), w));
    }
    // Last, because a camera can be matched to its server, and logins compared across accounts,
    // only when all are loaded. A scenario returned from here has therefore passed validate().
    s.validate();
    return s;
}

// Does not validate, so a scenario changed in memory can be written and still be refused by
// scenarioFromJson(). The Pardex credentials are written even when they equal the defaults, which
// keeps the text independent of them.
QByteArray scenarioToJson(const Scenario &scenario)
{
    QJsonArray accountArray;
    for (const AccountConfig &a : scenario.accounts)
        accountArray.append(accountToJson(a));
    QJsonObject json{
        {QStringLiteral("pardexControllerCredentials"),
            QJsonObject{{QStringLiteral("login"), scenario.pardexLogin},
                {QStringLiteral("password"), scenario.pardexPassword}}},
        {QStringLiteral("accounts"), accountArray},
    };
    if (!scenario.supportSiteFault.isNone())
        json.insert(QStringLiteral("supportSite"),
            QJsonObject{{QStringLiteral("fault"), scenario.supportSiteFault.toJson()}});
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

} // namespace sim
