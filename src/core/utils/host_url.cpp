#include "utils/host_url.h"

#include "exceptions/orvanto_error.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

bool isHostName(const QString &ace)
{
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString name = ace;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty() || name.size() > 253)
        return false;
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // An all-numeric last label would be an IP address, and this one did not parse as such.
    return !digits.match(labels.last()).hasMatch();
}

std::optional<QString> normalisedHost(const QString &host)
{
    if (host.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setHost(host, QUrl::StrictMode);
    // QUrl drops a host it cannot parse.
    const QString normalised = url.host();
    if (normalised.isEmpty())
        return std::nullopt;
    if (!QHostAddress(normalised).isNull())
        return normalised;
    // QUrl drops a label it cannot encode and keeps the rest, which names another host: the name
    // given must be the name used.
    const QByteArray ace = QUrl::toAce(normalised);
    if (QUrl::toAce(host).toLower() != ace.toLower() || !isHostName(QString::fromLatin1(ace)))
        return std::nullopt;
    return normalised;
}

} // namespace

bool isValidHost(const QString &host)
{
    return normalisedHost(host).has_value();
}

QString validHost(const QString &host)
{
    const std::optional<QString> normalised = normalisedHost(host);
    if (!normalised)
        throw OrvantoError(QStringLiteral("Invalid host: \"%1\"").arg(host));
    return *normalised;
}

QUrl hostUrl(const QString &scheme, const QString &host, std::int64_t port)
{
    if (port < 1 || port > 65535)
        throw OrvantoError(QStringLiteral("Invalid port: %1").arg(port));
    QUrl url;
    url.setScheme(scheme);
    url.setHost(validHost(host));
    url.setPort(static_cast<int>(port));
    return url;
}

QUrl httpUrl(const QString &host, std::int64_t port, const QString &path, const QString &query)
{
    QUrl url = hostUrl(QStringLiteral("http"), host, port);
    url.setPath(path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    return url;
}
