#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>

/// The one rule for every host the client reaches, over HTTP, the command socket or the stream:
/// an IPv4 or IPv6 address, or a DNS name of at most 253 characters whose dot-separated labels
/// hold 1 to 63 letters, digits, hyphens or underscores (as dynamic DNS services give), never
/// starting or ending with a hyphen, the last label not all digits; one trailing dot is allowed.
/// International names are checked in their ASCII (punycode) form.
bool isValidHost(const QString &host);

/// The same host normalised as a URL holds it (lower case, IPv6 without brackets). Throws
/// OrvantoError when isValidHost refuses it (e.g. "host/x", "user@host", "host:80").
QString validHost(const QString &host);

/// A URL made of scheme, host and port only. Throws OrvantoError when validHost refuses the host
/// or the port is not 1 to 65535, so that a configured address can never redirect a request.
QUrl hostUrl(const QString &scheme, const QString &host, std::int64_t port);

/// An "http" URL of host and port with a path and a query, both taken as they are encoded
/// (QUrl::StrictMode); an empty query adds none. Throws as hostUrl.
QUrl httpUrl(
    const QString &host, std::int64_t port, const QString &path, const QString &query = {});
