/*
 * Checks a scenario for contradictions, looks up its parts and writes an account's configuration
 * document. The lookups are linear searches that return the first match, so they give a clear
 * answer only for values that validate() has found unique. They hand out pointers into the
 * scenario's own lists, which stay usable only while those lists are not changed. The document
 * writer relies on validate() as well, because it follows each camera to its server without a
 * check.
 */
#include "sim/scenario.h"

#include <QSet>
#include <QXmlStreamWriter>

#include <algorithm>

namespace sim {

namespace {

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ScenarioError((where + QStringLiteral(": ") + what).toStdString());
}

} // namespace

void Scenario::validate() const
{
    // The sets span all accounts, so uniqueness holds for the whole scenario and not just within
    // one account.
    QSet<QString> serverIds, logins, cookies;
    for (const AccountConfig &a : accounts) {
        // Logins and emails share one set because account() accepts either. An email equal to
        // another account's login is refused, but one equal to its own login passes, as both are
        // tested before either is inserted.
        if (logins.contains(a.login) || (!a.email.isEmpty() && logins.contains(a.email)))
            fail(a.login, QStringLiteral("the login is used by two accounts"));
        logins.insert(a.login);
        if (!a.email.isEmpty())
            logins.insert(a.email);
        // The whole name=value text is compared, so two accounts may use the same cookie name with
        // different values.
        if (cookies.contains(a.cookie()))
            fail(a.login, QStringLiteral("the login cookie is used by two accounts"));
        cookies.insert(a.cookie());
        for (const ServerConfig &s : a.servers) {
            if (s.id.isEmpty() || serverIds.contains(s.id))
                fail(s.id, QStringLiteral("server ids must be unique and not empty"));
            serverIds.insert(s.id);
        }
        for (const CameraConfig &c : a.cameras) {
            // Only this account's servers are searched: naming another account's server is an
            // error even though server() would find it.
            const auto server = std::find_if(a.servers.begin(), a.servers.end(),
                [&](const ServerConfig &s) { return s.id == c.serverId; });
            if (server == a.servers.end())
                fail(c.title, QStringLiteral("no server \"%1\" in its account").arg(c.serverId));
            if (!server->isAxis() && c.cameraNumber != 1)
                fail(c.title, QStringLiteral("a Pardex controller has camera 1 only"));
            if (server->isAxis() && c.cameraNumber > 4)
                fail(c.title, QStringLiteral("an Axis video server has cameras 1 to 4"));
        }
    }
}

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
    return const_cast<Scenario *>(this)->server(id);
}

ServerConfig *Scenario::server(const QString &id)
{
    // Iterating by non-const reference detaches lists shared with a copied Scenario, so a change
    // made through the result stays in this one.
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

QString Scenario::camerasConfigXml(const AccountConfig &account) const
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("cameras"));
    for (const CameraConfig &c : account.cameras) {
        // Never null after validate(). The ports are written as they stand now, so a port of 0
        // must have been replaced by the bound one before this call.
        const ServerConfig *s = server(c.serverId);
        // An override wins whenever its key is present, even with an empty text, which then gives
        // an empty element.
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
