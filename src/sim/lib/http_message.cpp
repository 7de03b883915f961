/*
 * Holds the message side of a simulated HTTP service: finding headers and query items in a
 * request, building responses with JSON, plain text or HTML bodies, and checking a Basic
 * Authorization header. Query parts stay percent-encoded until queryItem() decodes them. The check
 * returns its findings as a JSON object and its verdict through a separate flag.
 */
#include "http_message.h"

#include <QJsonDocument>
#include <QUrl>

namespace sim {

// The first header of that name wins. An absent header and an empty one both give an empty result;
// hasHeader() tells them apart.
QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> HttpRequest::queryParts() const
{
    // split() on an empty array would return one empty part, not an empty list.
    return query.isEmpty() ? QList<QByteArray>{} : query.split('&');
}

// The first matching part wins: in "a=1&b&a=2", "a" gives "1" and "b" gives a null string with
// *present true. Only the flag separates "b" from a missing name. A '+' stays a plus sign, since
// only percent sequences are decoded.
QString HttpRequest::queryItem(const QString &name, bool *present) const
{
    for (const QByteArray &part : queryParts()) {
        // Only the first '=' separates, so "a=b=c" has the value "b=c".
        const int eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        if (QUrl::fromPercentEncoding(key) == name) {
            if (present)
                *present = true;
            return eq < 0 ? QString() : QUrl::fromPercentEncoding(part.mid(eq + 1));
        }
    }
    if (present)
        *present = false;
    return {};
}

HttpResponse HttpResponse::json(int status, const QJsonObject &object)
{
    return {status, "application/json; charset=UTF-8",
        QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

HttpResponse HttpResponse::text(int status, const QByteArray &text)
{
    return {status, "text/plain", text, {}};
}

HttpResponse HttpResponse::html(int status, const QString &title, const QString &bodyHtml)
{
    // The title is escaped here but bodyHtml goes in as markup, so callers escape the text inside
    // it. The two-argument arg() fills both places in one pass, which keeps a "%2" in the title
    // literal.
    const QString page
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                         "<title>%1</title></head>\n<body>\n<h1>%1</h1>\n%2\n</body></html>\n")
              .arg(htmlEscaped(title), bodyHtml);
    return {status, "text/html; charset=UTF-8", page.toUtf8(), {}};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace sim

namespace sim {

// The flag must not be null. It is cleared first, so each early return means refused, and the
// object then holds what was learned up to that point.
QJsonObject checkBasicAuthorization(
    const QByteArray &headerValue, const QString &login, const QString &password, bool *valid)
{
    *valid = false;
    QJsonObject json{{QStringLiteral("present"), !headerValue.isEmpty()}};
    if (headerValue.isEmpty())
        return json;
    const qsizetype space = headerValue.indexOf(' ');
    const QByteArray scheme = space < 0 ? headerValue : headerValue.left(space);
    json.insert(QStringLiteral("scheme"), QString::fromLatin1(scheme));
    if (scheme.compare("Basic", Qt::CaseInsensitive) != 0 || space < 0)
        return json;
    // Strict decoding: a stray character makes the result false instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        headerValue.mid(space + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        json.insert(QStringLiteral("error"), QStringLiteral("not Base64"));
        return json;
    }
    // The first colon ends the login, so "demo:a:b" means login "demo" and password "a:b".
    const qsizetype colon = decoded.decoded.indexOf(':');
    if (colon < 0) {
        json.insert(QStringLiteral("error"), QStringLiteral("no colon"));
        return json;
    }
    const QString user = QString::fromUtf8(decoded.decoded.left(colon));
    json.insert(QStringLiteral("login"), user);
    *valid = user == login && QString::fromUtf8(decoded.decoded.mid(colon + 1)) == password;
    json.insert(QStringLiteral("valid"), *valid);
    return json;
}

} // namespace sim
