/*
 * Reads, checks, builds and writes simulator scenarios: accounts, each with its cameras and the
 * servers they are attached to. fromJson() wraps the JSON objects in Readers, which turn a missing
 * or wrongly typed value into a ScenarioError naming its path, and then runs validate() for the
 * rules that span several objects. demo() and largeSite() build their scenarios in code and skip
 * both steps, so edits there must keep the same rules by hand. toJson() writes the keys that the
 * readers take. The lookups return pointers into the scenario's own lists, which adding or
 * removing entries can invalidate.
 */
#include "scenario.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

// The XML children that a camera's "xml" object may replace. These names must match the ones
// passed to value() in camerasConfigXml(): a name listed only here would be accepted and then have
// no effect.
const QStringList kOverridableChildren{
    QStringLiteral("camera_lan"),
    QStringLiteral("camera_wan"),
    QStringLiteral("mac"),
    QStringLiteral("web_port"),
    QStringLiteral("commande_port"),
    QStringLiteral("rtsp_port"),
};

// Since this never returns, value-returning functions such as readFault() can end on it. The
// message starts with the path, as in: accounts[0].servers[2]: missing "mac".
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ScenarioError((where + QStringLiteral(": ") + what).toStdString());
}

// Typed access to one JSON object, together with the path used in its error messages. Only an
// absent key counts as missing: an explicit null is present with the wrong type and fails. Keys
// that no one asks for are not reported.
class Reader
{
public:
    Reader(QJsonObject object, QString where)
        : m_object(std::move(object))
        , m_where(std::move(where))
    {
    }

    // Without a fallback the key is required. An empty string that is present is returned as it
    // is, so callers that need some text must check for it themselves.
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
        if (!v.isDouble() || d != double(qint64(d)) || d < double(min) || d > double(max))
            fail(m_where,
                QStringLiteral("\"%1\" must be an integer from %2 to %3")
                    .arg(QLatin1String(key))
                    .arg(min)
                    .arg(max));
        return qint64(d);
    }

    // An absent optional object comes back empty, so callers cannot tell it from a literal {}.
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

// Checks array elements, which have no key and so cannot go through Reader::object(). The caller
// passes a path with the index in it.
QJsonObject elementObject(const QJsonValue &v, const QString &where)
{
    if (!v.isObject())
        fail(where, QStringLiteral("must be an object"));
    return v.toObject();
}

// An absent or empty object means no fault and yields a default Fault. The invalid_argument thrown
// for bad content is turned into a ScenarioError, so that the message gains the path and callers
// handle a single type.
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

// Checks what can be judged from this server alone; unique ids and the links from cameras are left
// to validate().
ServerConfig readServer(const QJsonObject &json, const QString &where)
{
    const Reader r(json, where);
    ServerConfig s;
    s.id = r.text("id");
    const QString kind = r.text("kind", QStringLiteral("axis"));
    if (kind == QLatin1String("axis"))
        s.kind = ServerConfig::Kind::Axis;
    else if (kind == QLatin1String("pardex"))
        s.kind = ServerConfig::Kind::Pardex;
    else
        fail(where, QStringLiteral("\"kind\" must be \"axis\" or \"pardex\""));
    // The kind has to be set before this point because isAxis() picks the fallback: an Axis server
    // keeps the default of ServerConfig, while a Pardex controller gets an empty string.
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
    // Only the addresses that should not answer are switched off here, so "both" has nothing to do
    // and relies on the initial values of the two flags. ServerConfig::toJson() maps the flags
    // back to the same four words.
    const QString answersAt = r.text("answersAt", QStringLiteral("both"));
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
    // The upper limit of 65535 is what makes the narrowing to quint16 lossless for the three
    // ports.
    s.webPort = quint16(r.integer("webPort", 0, 0, 65535));
    s.commandPort = quint16(r.integer("commandPort", 0, 0, 65535));
    s.rtspPort = quint16(r.integer("rtspPort", 0, 0, 65535));
    s.ioPortCount = int(r.integer("ioPorts", 4, 1, 16));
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
    c.relayType = r.text("relais", c.relayType);
    // The server's kind is not known here, so this limit is wide. validate() applies the real one:
    // camera 5 passes here and is refused later on an Axis server.
    c.cameraNumber = int(r.integer("camera", 1, 1, 255));
    c.serverId = r.text("server");
    const QJsonObject overrides = r.object("xml", false);
    // An unknown key is an error rather than being ignored, so a misspelt override cannot go
    // unnoticed.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (!kOverridableChildren.contains(it.key()))
            fail(where, QStringLiteral("\"xml\" cannot override \"%1\"").arg(it.key()));
        // Ports must be strings here too, such as "8080" and not 8080. The text is not parsed, so
        // an override can also put a value into the XML that is no valid port or address.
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
    // Each nested object gets a Reader with a longer path, so an error names
    // accounts[0].camerasCredentials and not just the account.
    const Reader creds(
        r.object("camerasCredentials", true), where + QStringLiteral(".camerasCredentials"));
    a.cameraLogin = creds.text("login");
    a.cameraPassword = creds.text("password");
    const Reader cookie(r.object("authCookie", true), where + QStringLiteral(".authCookie"));
    a.cookieName = cookie.text("name");
    a.cookieValue = cookie.text("value");
    // In a Cookie header ';' separates the pairs and the first '=' ends the name. A name with
    // either character, or a value with ';', would be split in the wrong place; '=' inside the
    // value does no harm.
    if (a.cookieName.isEmpty() || a.cookieName.contains(QLatin1Char('='))
        || a.cookieName.contains(QLatin1Char(';')) || a.cookieValue.contains(QLatin1Char(';')))
        fail(where,
            QStringLiteral("\"authCookie\" must have a name without '=' or ';' and a "
                           "value without ';'"));
    const QJsonArray servers = r.array("servers");
    // The index goes into the path, counted from 0, because an entry may fail before its id has
    // been read.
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

ServerConfig axisServer(
    const QString &id, int index, const QString &product, const QString &firmware)
{
    ServerConfig s;
    s.id = id;
    s.kind = ServerConfig::Kind::Axis;
    s.productNumber = product;
    s.firmwareVersion = firmware;
    s.mac = QStringLiteral("00:40:8C:10:00:%1").arg(index, 2, 16, QLatin1Char('0')).toUpper();
    s.lanAddress = QStringLiteral("127.0.10.%1").arg(index);
    s.wanAddress = QStringLiteral("127.0.20.%1").arg(index);
    return s;
}

// Only numbers above 1 get a suffix in the link: camera 1 of "p7304" ends in "/p7304" and camera 2
// in "/p7304-2", so cameras sharing a server keep separate links.
CameraConfig demoCamera(const QString &title, const QString &type, const QString &serverId,
    const QString &relayType, int number = 1)
{
    CameraConfig c;
    c.title = title;
    c.type = type;
    c.serverId = serverId;
    c.relayType = relayType;
    c.cameraNumber = number;
    c.link = QStringLiteral("https://www.orvanto.example/cameras/") + serverId
        + (number > 1 ? QStringLiteral("-%1").arg(number) : QString());
    return c;
}

} // namespace

// Writes the form that readServer() takes. Optional entries are left out where the reader's
// fallback restores the same value.
QJsonObject ServerConfig::toJson() const
{
    QJsonObject json{
        {QStringLiteral("id"), id},
        {QStringLiteral("kind"), isAxis() ? QStringLiteral("axis") : QStringLiteral("pardex")},
        {QStringLiteral("mac"), mac},
        {QStringLiteral("lan"), lanAddress},
        {QStringLiteral("wan"), wanAddress},
        {QStringLiteral("answersAt"),
            answersAtLan && answersAtWan ? QStringLiteral("both")
                : answersAtLan           ? QStringLiteral("lan")
                : answersAtWan           ? QStringLiteral("wan")
                                         : QStringLiteral("none")},
        {QStringLiteral("webPort"), webPort},
        {QStringLiteral("commandPort"), commandPort},
        {QStringLiteral("rtspPort"), rtspPort},
        {QStringLiteral("ioPorts"), ioPortCount},
    };
    // For a Pardex controller both keys are omitted, and readServer() then falls back to empty
    // strings.
    if (isAxis()) {
        json.insert(QStringLiteral("productNumber"), productNumber);
        json.insert(QStringLiteral("firmwareVersion"), firmwareVersion);
    }
    if (!reportedMac.isEmpty())
        json.insert(QStringLiteral("reportedMac"), reportedMac);
    if (!fault.isNone())
        json.insert(QStringLiteral("fault"), fault.toJson());
    return json;
}

QJsonObject CameraConfig::toJson() const
{
    QJsonObject json{
        {QStringLiteral("title"), title},
        {QStringLiteral("CamType"), type},
        {QStringLiteral("link"), link},
        {QStringLiteral("relais"), relayType},
        {QStringLiteral("camera"), cameraNumber},
        {QStringLiteral("server"), serverId},
    };
    // Values are written as strings, the only type that readCamera() accepts for an override.
    if (!xmlOverrides.isEmpty()) {
        QJsonObject xml;
        for (auto it = xmlOverrides.begin(); it != xmlOverrides.end(); ++it)
            xml.insert(it.key(), it.value());
        json.insert(QStringLiteral("xml"), xml);
    }
    return json;
}

// The passwords and the cookie value are included because readAccount() requires them; without
// them the output could not be loaded again.
QJsonObject AccountConfig::toJson() const
{
    QJsonArray serverArray;
    for (const ServerConfig &s : servers)
        serverArray.append(s.toJson());
    QJsonArray cameraArray;
    for (const CameraConfig &c : cameras)
        cameraArray.append(c.toJson());
    return {
        {QStringLiteral("login"), login},
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("customerId"), customerId},
        {QStringLiteral("camerasCredentials"),
            QJsonObject{{QStringLiteral("login"), cameraLogin},
                {QStringLiteral("password"), cameraPassword}}},
        {QStringLiteral("authCookie"),
            QJsonObject{
                {QStringLiteral("name"), cookieName}, {QStringLiteral("value"), cookieValue}}},
        {QStringLiteral("servers"), serverArray},
        {QStringLiteral("cameras"), cameraArray},
    };
}

// One account with 14 cameras on 13 servers; "p7304" carries two of the cameras. The result does
// not pass through validate(), so a new entry needs a unique server id or camera title, and a
// camera must name a server of this list.
Scenario Scenario::demo()
{
    AccountConfig a;
    a.login = QStringLiteral("demo");
    a.email = QStringLiteral("demo@orvanto.test");
    a.password = QStringLiteral("demo-orvanto");
    a.customerId = QStringLiteral("1042");
    a.cameraLogin = QStringLiteral("operateur");
    a.cameraPassword = QStringLiteral("cam-2468");
    a.cookieName = QStringLiteral("wordpress_logged_in_6f1c2e");
    a.cookieValue = QStringLiteral("demo%7C1767225600%7CxR4tQ9%7C7d3e1b");

    const QString poussoir = QStringLiteral("Poussoir");
    const QString plain = QStringLiteral("Interrupteur");

    a.servers = {
        axisServer(QStringLiteral("korvel"), 1, QStringLiteral("M7001"), QStringLiteral("5.51")),
        axisServer(QStringLiteral("tarsel-r"), 2, QStringLiteral("Q7401"), QStringLiteral("5.02")),
        axisServer(QStringLiteral("pellam"), 3, QStringLiteral("M7001"), QStringLiteral("5.40.9")),
        axisServer(QStringLiteral("p7304"), 4, QStringLiteral("P7304"), QStringLiteral("5.10")),
        axisServer(QStringLiteral("tessil"), 5, QStringLiteral("M7001"), QStringLiteral("5.51")),
        axisServer(QStringLiteral("grendo"), 6, QStringLiteral("M7001"), QStringLiteral("5.02")),
        axisServer(QStringLiteral("fennor"), 7, QStringLiteral("M7001"), QStringLiteral("5.60")),
        axisServer(QStringLiteral("fennor-ip"), 8, QStringLiteral("M7011"), QStringLiteral("6.20")),
        axisServer(QStringLiteral("sellic"), 9, QStringLiteral("M7001"), QStringLiteral("5.51")),
        axisServer(QStringLiteral("pardex"), 10, QString(), QString()),
        axisServer(
            QStringLiteral("merrow-wan"), 11, QStringLiteral("M7001"), QStringLiteral("5.51")),
        axisServer(
            QStringLiteral("sellic-offline"), 12, QStringLiteral("M7001"), QStringLiteral("5.51")),
        axisServer(QStringLiteral("tarsel-other-mac"), 13, QStringLiteral("Q7401"),
            QStringLiteral("5.51")),
    };
    // The servers with special behaviour are picked by position in the list above: 9 is "pardex",
    // 10 "merrow-wan", 11 "sellic-offline" and 12 "tarsel-other-mac". Inserting or moving a server
    // means adjusting these numbers.
    ServerConfig &pardex = a.servers[9];
    pardex.kind = ServerConfig::Kind::Pardex;
    pardex.mac = QStringLiteral("00:1a:2b:3c:4d:0a");
    a.servers[10].answersAtLan = false;
    a.servers[11].answersAtLan = a.servers[11].answersAtWan = false;
    // The server's own address, from index 13, is 00:40:8C:10:00:0D, so the reported one differs
    // in the fourth byte.
    a.servers[12].reportedMac = QStringLiteral("00:40:8C:99:00:0D");

    a.cameras = {
        demoCamera(QStringLiteral("Parking Nord"), QStringLiteral("Korvel"),
            QStringLiteral("korvel"), poussoir),
        demoCamera(QStringLiteral("Quai de chargement"), QStringLiteral("TARSEL-R"),
            QStringLiteral("tarsel-r"), plain),
        demoCamera(QStringLiteral("Entrée principale"), QStringLiteral("Pellam"),
            QStringLiteral("pellam"), poussoir),
        demoCamera(QStringLiteral("Atelier A"), QStringLiteral("Vorel"), QStringLiteral("p7304"),
            poussoir, 1),
        demoCamera(QStringLiteral("Atelier B"), QStringLiteral("VorelRail"),
            QStringLiteral("p7304"), poussoir, 2),
        demoCamera(QStringLiteral("Cour intérieure"), QStringLiteral("TESSIL"),
            QStringLiteral("tessil"), QStringLiteral("CornActiv")),
        demoCamera(
            QStringLiteral("Hangar"), QStringLiteral("Grendo"), QStringLiteral("grendo"), plain),
        demoCamera(
            QStringLiteral("Portail"), QStringLiteral("Fennor"), QStringLiteral("fennor"), plain),
        demoCamera(QStringLiteral("Bassin"), QStringLiteral("FennorIp"),
            QStringLiteral("fennor-ip"), plain),
        demoCamera(
            QStringLiteral("Accueil"), QStringLiteral("Sellic"), QStringLiteral("sellic"), plain),
        demoCamera(
            QStringLiteral("Serre"), QStringLiteral("Pardex1"), QStringLiteral("pardex"), plain),
        demoCamera(QStringLiteral("Dépôt distant"), QStringLiteral("Merrow"),
            QStringLiteral("merrow-wan"), poussoir),
        demoCamera(QStringLiteral("Chantier Est"), QStringLiteral("SellicIPHD"),
            QStringLiteral("sellic-offline"), plain),
        demoCamera(QStringLiteral("Silo"), QStringLiteral("TARSEL-HD"),
            QStringLiteral("tarsel-other-mac"), plain),
    };

    Scenario s;
    s.accounts = {a};
    return s;
}

// Walks through the block of servers again and again until cameraCount cameras are placed; the
// last server may get fewer than its slot allows. For 6 cameras there are three servers: a shared
// one with 4, a Pardex one with 1 and a shared one with 1. A count outside the limits throws
// before anything is built.
Scenario Scenario::largeSite(int cameraCount)
{
    if (cameraCount < 1 || cameraCount > kLargeSiteMaxCameras)
        throw ScenarioError(QStringLiteral("a large site has 1 to %1 cameras, not %2")
                                .arg(kLargeSiteMaxCameras)
                                .arg(cameraCount)
                                .toStdString());
    AccountConfig a;
    a.login = QStringLiteral("site");
    a.email = QStringLiteral("site@orvanto.test");
    a.password = QStringLiteral("site-orvanto");
    a.customerId = QStringLiteral("2001");
    a.cameraLogin = QStringLiteral("operateur");
    a.cameraPassword = QStringLiteral("cam-2468");
    a.cookieName = QStringLiteral("wordpress_logged_in_5a7e0c");
    a.cookieValue = QStringLiteral("site%7C1767225600%7Cq8Zt3P%7C4c9a2f");

    // A block of 20 cameras on 11 servers, repeated: most answer at both addresses, a few at one
    // only, one reports another MAC address, one is switched off (connections refused) and one
    // accepts connections but never answers, as unreachable sites tend to.
    enum class Role { Shared, Pardex, LanOnly, WanOnly, OtherMac, Offline, Silent };
    // One server of the block and the number of cameras on it. A Pardex slot must have exactly 1
    // and the others at most 4, the limits that validate() sets for loaded scenarios.
    struct Slot
    {
        Role role;
        int cameras;
    };
    static const Slot kBlock[] = {
        {Role::Shared, 4},
        {Role::Pardex, 1},
        {Role::Shared, 4},
        {Role::LanOnly, 1},
        {Role::Pardex, 1},
        {Role::OtherMac, 1},
        {Role::Shared, 4},
        {Role::WanOnly, 1},
        {Role::Offline, 1},
        {Role::Pardex, 1},
        {Role::Silent, 1},
    };
    // Indexed by camera number minus 1 on shared servers, so it needs at least as many entries as
    // the largest slot has cameras.
    static const QStringList kSharedTypes{QStringLiteral("Vorel"), QStringLiteral("TARSEL"),
        QStringLiteral("Korvel"), QStringLiteral("Pellam")};
    // The number of digits in the highest camera number. With 120 cameras the seventh title is
    // "Site camera 007", so sorting titles as text keeps the numeric order.
    const int width = int(QString::number(cameraCount).size());
    // Spreads the low 24 bits of the index over the last three bytes: 300 is 0x012c and gives
    // "00:01:2c". The digits are lowercase; the Axis callers convert the result to uppercase and
    // the Pardex one leaves it.
    const auto macOf = [](const char *prefix, int index) {
        return QString::fromLatin1(prefix)
            + QStringLiteral("%1:%2:%3")
                  .arg((index >> 16) & 0xff, 2, 16, QLatin1Char('0'))
                  .arg((index >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                  .arg(index & 0xff, 2, 16, QLatin1Char('0'));
    };

    int placed = 0;
    for (int index = 0; placed < cameraCount; ++index) {
        const Slot &slot = kBlock[index % int(std::size(kBlock))];
        ServerConfig server;
        server.id = QStringLiteral("site-%1").arg(index);
        server.lanAddress = QStringLiteral("127.64.%1.%2").arg(index / 250).arg(index % 250 + 1);
        server.wanAddress = QStringLiteral("127.65.%1.%2").arg(index / 250).arg(index % 250 + 1);
        server.productNumber = slot.cameras > 1 ? QStringLiteral("P7214") : QStringLiteral("M7001");
        server.mac = macOf("00:40:8C:", index).toUpper();
        switch (slot.role) {
        case Role::Shared:
            break;
        // Undoes the Axis values set above. The empty product and firmware match what readServer()
        // produces for this kind.
        case Role::Pardex:
            server.kind = ServerConfig::Kind::Pardex;
            server.productNumber.clear();
            server.firmwareVersion.clear();
            server.mac = macOf("00:1a:2b:", index);
            break;
        case Role::LanOnly:
            server.answersAtWan = false;
            break;
        case Role::WanOnly:
            server.answersAtLan = false;
            break;
        case Role::OtherMac:
            // Flipping all 24 bits ensures that the reported address differs from the real one:
            // index 5 has 00:40:8C:00:00:05 and reports 00:40:8C:FF:FF:FA.
            server.reportedMac = macOf("00:40:8C:", index ^ 0xffffff).toUpper();
            break;
        case Role::Offline:
            server.answersAtLan = server.answersAtWan = false;
            break;
        case Role::Silent:
            server.fault = Fault::neverAnswer();
            break;
        }
        // Cuts the last server short so that the total is exactly cameraCount.
        const int count = std::min(slot.cameras, cameraCount - placed);
        for (int number = 1; number <= count; ++number) {
            ++placed;
            CameraConfig c;
            c.title = QStringLiteral("Site camera %1").arg(placed, width, 10, QLatin1Char('0'));
            // Tests the size of the slot, not count, so a shared server cut down to one camera
            // still gets the first shared type, "Vorel". A full one has Vorel, TARSEL, Korvel and
            // Pellam as cameras 1 to 4.
            c.type = slot.role == Role::Pardex ? QStringLiteral("Pardex1")
                : slot.cameras > 1             ? kSharedTypes.at(number - 1)
                                               : QStringLiteral("TARSEL");
            c.relayType = placed % 2 ? QStringLiteral("Poussoir") : QStringLiteral("Interrupteur");
            c.cameraNumber = number;
            c.serverId = server.id;
            c.link = QStringLiteral("https://www.orvanto.example/cameras/site-%1").arg(placed);
            a.cameras.append(c);
        }
        a.servers.append(server);
    }

    Scenario s;
    s.accounts = {a};
    return s;
}

// Throws ScenarioError at the first problem, so a caller gets either a complete, validated
// scenario or none. Syntax errors carry the offset, later ones the path.
Scenario Scenario::fromJson(const QByteArray &json)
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
    // When the object is absent or empty, the scenario keeps its initial login and password. Once
    // it has any entry, both are required, so one of them cannot be replaced alone.
    const QJsonObject pardex = r.object("pardexControllerCredentials", false);
    if (!pardex.isEmpty()) {
        const Reader p(pardex, QStringLiteral("pardexControllerCredentials"));
        s.pardexLogin = p.text("login");
        s.pardexPassword = p.text("password");
    }
    // A missing "supportSite" comes back as an empty object, whose "fault" is empty in turn, so
    // readFault() ends up with no fault.
    const QJsonObject site = r.object("supportSite", false);
    s.supportSiteFault
        = readFault(Reader(site, QStringLiteral("supportSite")).object("fault", false),
            QStringLiteral("supportSite.fault"));
    const QJsonArray accounts = r.array("accounts");
    for (int i = 0; i < accounts.size(); ++i) {
        const QString w = QStringLiteral("accounts[%1]").arg(i);
        s.accounts.append(readAccount(elementObject(accounts.at(i), w), w));
    }
    // Has to come last: it compares entries across accounts and resolves the links from cameras to
    // servers.
    s.validate();
    return s;
}

// Server ids and camera titles must be unique over all accounts, not just within one, because
// server() and camera() search every account and return the first match. The first broken rule
// throws, and the rest is not looked at.
void Scenario::validate() const
{
    QSet<QString> serverIds, titles, logins, cookies;
    for (const AccountConfig &a : accounts) {
        // Logins and e-mail addresses share one set because account() accepts either, so one
        // account's login may not be another's e-mail address. Both are tested before this account
        // adds its own, which allows an account to use the same text for the two.
        if (logins.contains(a.login) || (!a.email.isEmpty() && logins.contains(a.email)))
            fail(a.login, QStringLiteral("the login is used by two accounts"));
        logins.insert(a.login);
        if (!a.email.isEmpty())
            logins.insert(a.email);
        if (cookies.contains(a.cookie()))
            fail(a.login, QStringLiteral("the login cookie is used by two accounts"));
        cookies.insert(a.cookie());
        for (const ServerConfig &s : a.servers) {
            if (s.id.isEmpty() || serverIds.contains(s.id))
                fail(s.id, QStringLiteral("server ids must be unique and not empty"));
            serverIds.insert(s.id);
        }
        for (const CameraConfig &c : a.cameras) {
            if (titles.contains(c.title))
                fail(c.title, QStringLiteral("camera titles must be unique"));
            titles.insert(c.title);
            // Searches this account only: a server that belongs to another account does not count,
            // even though server() would find it.
            const auto server = std::find_if(a.servers.begin(), a.servers.end(),
                [&](const ServerConfig &s) { return s.id == c.serverId; });
            if (server == a.servers.end())
                fail(c.title, QStringLiteral("no server \"%1\" in its account").arg(c.serverId));
            // The kind of the server found above sets the limit for the camera number, which
            // readCamera() could not know.
            if (!server->isAxis() && c.cameraNumber != 1)
                fail(c.title, QStringLiteral("a Pardex controller has camera 1 only"));
            if (server->isAxis() && c.cameraNumber > 4)
                fail(c.title, QStringLiteral("an Axis video server has cameras 1 to 4"));
        }
    }
}

// The support site appears only when it has a fault; fromJson() reads its absence as no fault.
QByteArray Scenario::toJson() const
{
    QJsonArray accountArray;
    for (const AccountConfig &a : accounts)
        accountArray.append(a.toJson());
    QJsonObject json{
        {QStringLiteral("pardexControllerCredentials"),
            QJsonObject{{QStringLiteral("login"), pardexLogin},
                {QStringLiteral("password"), pardexPassword}}},
        {QStringLiteral("accounts"), accountArray},
    };
    if (!supportSiteFault.isNone())
        json.insert(QStringLiteral("supportSite"),
            QJsonObject{{QStringLiteral("fault"), supportSiteFault.toJson()}});
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

// The comparison is exact, including case. An empty e-mail address is skipped, so that an empty
// login does not match an account that merely has no address. Returns null when nothing matches.
const AccountConfig *Scenario::account(const QString &login) const
{
    for (const AccountConfig &a : accounts) {
        if (a.login == login || (!a.email.isEmpty() && a.email == login))
            return &a;
    }
    return nullptr;
}

const ServerConfig *Scenario::server(const QString &id) const
{
    // Shares the search of the overload below; that search assigns to no entry, and the result is
    // const again for the caller.
    return const_cast<Scenario *>(this)->server(id);
}

// The caller can change the server in place, and nothing checks the scenario again afterwards. A
// new id would break the cameras that refer to the old one.
ServerConfig *Scenario::server(const QString &id)
{
    for (AccountConfig &a : accounts) {
        for (ServerConfig &s : a.servers) {
            if (s.id == id)
                return &s;
        }
    }
    return nullptr;
}

const CameraConfig *Scenario::camera(const QString &title) const
{
    for (const AccountConfig &a : accounts) {
        for (const CameraConfig &c : a.cameras) {
            if (c.title == title)
                return &c;
        }
    }
    return nullptr;
}

// Returns the account whose server list holds the id, whether or not a camera uses that server;
// null for an unknown id.
const AccountConfig *Scenario::accountOfServer(const QString &serverId) const
{
    for (const AccountConfig &a : accounts) {
        for (const ServerConfig &s : a.servers) {
            if (s.id == serverId)
                return &a;
        }
    }
    return nullptr;
}

// Keeps the order of the accounts and of their cameras. The result is empty both for an unknown id
// and for a server without cameras.
QList<const CameraConfig *> Scenario::camerasOfServer(const QString &serverId) const
{
    QList<const CameraConfig *> result;
    for (const AccountConfig &a : accounts) {
        for (const CameraConfig &c : a.cameras) {
            if (c.serverId == serverId)
                result.append(&c);
        }
    }
    return result;
}

// Writes one item per camera, combining its own values with the addresses, MAC and ports of its
// server as they are at the time of the call. An account without cameras gives a document with an
// empty root element.
QString Scenario::camerasConfigXml(const AccountConfig &account) const
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("cameras"));
    for (const CameraConfig &c : account.cameras) {
        // The result is used without a null check, so each camera of the account must name a
        // server of this scenario. validate() ensures that for loaded scenarios; those built or
        // edited in code must see to it themselves.
        const ServerConfig *s = server(c.serverId);
        // An override wins whenever its key exists, even with empty text: "mac" set to "" writes
        // an empty element, not the server's address. Title, type, link, camera number and relay
        // type bypass this and cannot be overridden.
        const auto value = [&](const QString &child, const QString &actual) {
            return c.xmlOverrides.value(child, actual);
        };
        w.writeStartElement(QStringLiteral("item"));
        w.writeTextElement(QStringLiteral("title"), c.title);
        w.writeTextElement(QStringLiteral("CamType"), c.type);
        w.writeTextElement(QStringLiteral("link"), c.link);
        w.writeTextElement(
            QStringLiteral("camera_lan"), value(QStringLiteral("camera_lan"), s->lanAddress));
        w.writeTextElement(
            QStringLiteral("camera_wan"), value(QStringLiteral("camera_wan"), s->wanAddress));
        w.writeTextElement(QStringLiteral("mac"), value(QStringLiteral("mac"), s->mac));
        w.writeTextElement(QStringLiteral("web_port"),
            value(QStringLiteral("web_port"), QString::number(s->webPort)));
        w.writeTextElement(QStringLiteral("commande_port"),
            value(QStringLiteral("commande_port"), QString::number(s->commandPort)));
        w.writeTextElement(QStringLiteral("rtsp_port"),
            value(QStringLiteral("rtsp_port"), QString::number(s->rtspPort)));
        w.writeTextElement(QStringLiteral("camera"), QString::number(c.cameraNumber));
        w.writeTextElement(QStringLiteral("relais"), c.relayType);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

} // namespace sim
