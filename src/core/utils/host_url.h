#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

/// A URL made of scheme, host and port only. Throws OrvantoError when the host is not a host name
/// or IP address (e.g. "host/x", "user@host", "host:80") or the port is not 1 to 65535, so that a
/// configured address can never redirect a request.
QUrl hostUrl(const QString &scheme, const QString &host, std::int64_t port);

/// The same host normalised as a URL holds it (lower case, IPv6 without brackets); throws as above.
QString validHost(const QString &host);
