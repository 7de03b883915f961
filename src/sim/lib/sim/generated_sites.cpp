/*
 * Builds two ready-made scenarios in code: a hand-written demo account and a generated site of a
 * chosen size. Both start from siteAccount(), add servers with distinct loopback addresses, then
 * add cameras that refer to a server by its id string. Some servers are deliberately given awkward
 * traits, such as answering at one address only or reporting another MAC, so that clients meet
 * those cases. Nothing is random, so the same call gives the same scenario each time.
 */
#include "sim/generated_sites.h"

#include <algorithm>
#include <iterator>

namespace sim {

namespace {

/// A customer signing in as `login` (or login@orvanto.test), whose servers take one operator login.
AccountConfig siteAccount(const QString &login, const QString &customerId,
    const QString &cookieName, const QString &cookieValue)
{
    AccountConfig a;
    a.login = login;
    a.email = login + QStringLiteral("@orvanto.test");
    a.password = login + QStringLiteral("-orvanto");
    a.customerId = customerId;
    a.cameraLogin = QStringLiteral("operateur");
    a.cameraPassword = QStringLiteral("cam-2468");
    a.cookieName = cookieName;
    a.cookieValue = cookieValue;
    return a;
}

ServerConfig axisServer(
    const QString &id, int index, const QString &product, const QString &firmware)
{
    // The index goes into the MAC as two hex digits and into the addresses in decimal: 10 gives a
    // MAC ending in 0A and the address 127.0.10.10. It must be unique within a scenario and at
    // most 255, or the address is not valid.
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

CameraConfig demoCamera(const QString &title, const QString &type, const QString &serverId,
    const QString &relayType, int number = 1)
{
    CameraConfig c;
    c.title = title;
    c.type = type;
    c.serverId = serverId;
    c.relayType = relayType;
    c.cameraNumber = number;
    // Cameras sharing a server need different links, so numbers above 1 add a suffix: p7304 and
    // then p7304-2.
    c.link = QStringLiteral("https://www.orvanto.example/cameras/") + serverId
        + (number > 1 ? QStringLiteral("-%1").arg(number) : QString());
    return c;
}

} // namespace

Scenario demoScenario()
{
    AccountConfig a = siteAccount(QStringLiteral("demo"), QStringLiteral("1042"),
        QStringLiteral("wordpress_logged_in_6f1c2e"),
        QStringLiteral("demo%7C1767225600%7CxR4tQ9%7C7d3e1b"));

    const QString poussoir = QStringLiteral("Poussoir");
    const QString plain = QStringLiteral("Interrupteur");

    // The order matters: the lines after this list adjust servers by their position in it. Insert
    // new servers at the end, or update those positions.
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
    // Positions count from 0 and so are one below the index passed to axisServer(): the server
    // built with 10 is at 9. This must be a reference, as a copy would leave the list unchanged.
    ServerConfig &pardex = a.servers[9];
    pardex.kind = ServerConfig::Kind::Pardex;
    pardex.mac = QStringLiteral("00:1a:2b:3c:4d:0a");
    // From here on, merrow-wan answers at its WAN address alone, sellic-offline at neither, and
    // tarsel-other-mac reports a MAC that differs from its configured one.
    a.servers[10].answersAtLan = false;
    a.servers[11].answersAtLan = a.servers[11].answersAtWan = false;
    a.servers[12].reportedMac = QStringLiteral("00:40:8C:99:00:0D");

    // Each server id here must match one in the list above. p7304 appears twice, as camera numbers
    // 1 and 2 of the same server.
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

Scenario largeSiteScenario(int cameraCount)
{
    // The lower bound ensures that the site has at least one server and one camera.
    if (cameraCount < 1 || cameraCount > kLargeSiteMaxCameras)
        throw ScenarioError(QStringLiteral("a large site has 1 to %1 cameras, not %2")
                                .arg(kLargeSiteMaxCameras)
                                .arg(cameraCount)
                                .toStdString());
    AccountConfig a = siteAccount(QStringLiteral("site"), QStringLiteral("2001"),
        QStringLiteral("wordpress_logged_in_5a7e0c"),
        QStringLiteral("site%7C1767225600%7Cq8Zt3P%7C4c9a2f"));

    // A block of 20 cameras on 11 servers, repeated: most answer at both addresses, a few at one
    // only, one reports another MAC address, one is switched off (connections refused) and one
    // accepts connections but never answers, as unreachable sites tend to.
    enum class Role { Shared, Pardex, LanOnly, WanOnly, OtherMac, Offline, Silent };
    struct Slot
    {
        Role role;
        int cameras;
    };
    // A slot is one server with its number of cameras. Shared slots may have at most as many
    // cameras as kSharedTypes has entries, because the camera number indexes that list.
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
    static const QStringList kSharedTypes{QStringLiteral("Vorel"), QStringLiteral("TARSEL"),
        QStringLiteral("Korvel"), QStringLiteral("Pellam")};
    // Titles are padded to the digits of the total, so that sorting them as text keeps their
    // order: with 120 cameras the seventh is "Site camera 007".
    const int width = int(QString::number(cameraCount).size());
    // Spreads the low 24 bits of the index over the last three bytes: 300 is hex 12c and gives
    // 00:01:2c. The prefix has to end with a colon.
    const auto macOf = [](const char *prefix, int index) {
        return QString::fromLatin1(prefix)
            + QStringLiteral("%1:%2:%3")
                  .arg((index >> 16) & 0xff, 2, 16, QLatin1Char('0'))
                  .arg((index >> 8) & 0xff, 2, 16, QLatin1Char('0'))
                  .arg(index & 0xff, 2, 16, QLatin1Char('0'));
    };

    int placed = 0;
    // The index counts servers while the loop ends on cameras, so the number of servers follows
    // from the block: 100 cameras are five blocks, or 55 servers.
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
        case Role::Pardex:
            // A Pardex server has neither product number nor firmware version, as in the demo, so
            // the values set before the switch or by default are cleared.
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
            // Flipping all 24 bits guarantees a MAC unlike the configured one: index 5 has
            // 00:00:05 at the end and reports FF:FF:FA.
            server.reportedMac = macOf("00:40:8C:", index ^ 0xffffff).toUpper();
            break;
        case Role::Offline:
            server.answersAtLan = server.answersAtWan = false;
            break;
        case Role::Silent:
            // No match text is given, so the fault applies to every request. Unlike an offline
            // server, this one keeps both addresses.
            server.fault = Fault::neverAnswer();
            break;
        }
        // The last server gets just the cameras still needed: with 22 cameras the second block
        // starts with a server of 2 instead of 4. Its product number still follows the slot's full
        // size.
        const int count = std::min(slot.cameras, cameraCount - placed);
        for (int number = 1; number <= count; ++number) {
            ++placed;
            CameraConfig c;
            c.title = QStringLiteral("Site camera %1").arg(placed, width, 10, QLatin1Char('0'));
            // On a shared server the type follows the camera number, so its cameras all differ in
            // type.
            c.type = slot.role == Role::Pardex ? QStringLiteral("Pardex1")
                : slot.cameras > 1             ? kSharedTypes.at(number - 1)
                                               : QStringLiteral("TARSEL");
            // The relay type alternates over the whole site, starting with Poussoir for camera 1.
            c.relayType = placed % 2 ? QStringLiteral("Poussoir") : QStringLiteral("Interrupteur");
            c.cameraNumber = number;
            c.serverId = server.id;
            // The number here is the camera's running number, not the server's: camera 5 links to
            // site-5 but sits on server site-1.
            c.link = QStringLiteral("https://www.orvanto.example/cameras/site-%1").arg(placed);
            a.cameras.append(c);
        }
        a.servers.append(server);
    }

    Scenario s;
    s.accounts = {a};
    return s;
}

} // namespace sim
