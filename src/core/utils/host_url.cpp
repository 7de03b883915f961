#include "utils/host_url.h"

#include "exceptions/orvanto_error.h"

QString validHost(const QString &host)
{
    QUrl url;
    url.setHost(host, QUrl::StrictMode);
    // QUrl drops a host it cannot parse.
    if (host.isEmpty() || url.host().isEmpty())
        throw OrvantoError(QStringLiteral("Invalid host: \"%1\"").arg(host));
    return url.host();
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
