/*
 * Turns raw bytes into requests, builds answers and checks login headers. A connection's bytes go
 * through parseRequest, which fills an HttpRequest and removes from the buffer what that request
 * used, so requests sent back to back come out one per call. The lookups then search the parsed
 * headers and the raw query on demand, and decode query items only at that point. The
 * authorization checks return a JSON description for the log and give their verdict separately
 * through `valid`. No state is kept between calls.
 */
#include "sim/http_message.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMap>
#include <QUrl>

namespace sim {

// The first header that matches wins, whatever its letter case. A missing header and one with an
// empty value both give an empty array; hasHeader tells them apart.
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

// Splitting an empty array would give one empty item, so an empty query is caught first and gives
// an empty list.
QList<QByteArray> HttpRequest::queryParts() const
{
    return query.isEmpty() ? QList<QByteArray>{} : query.split('&');
}

// The raw query is split at & and = before decoding, so an encoded %26 or %3D stays inside its
// item. The first matching item wins and only its first = separates: a=b=c gives "b=c". A plus
// sign stays a plus sign. `present` tells a missing item from one without a value.
QString HttpRequest::queryItem(const QString &name, bool *present) const
{
    for (const QByteArray &part : queryParts()) {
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

// The title is escaped, but bodyHtml goes in as it is, so the caller must pass any plain text in
// it through htmlEscaped. Both values go into one arg() call, which replaces in a single pass;
// with chained calls, a %2 inside the title would be taken for the place of the body.
HttpResponse HttpResponse::html(int status, const QString &title, const QString &bodyHtml)
{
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
    // Faults can set a status that is not listed here, and the status line still gets a phrase.
    default:
        return "Status";
    }
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// `request` must be a fresh object for each call: headers are appended, and an attempt that ends
// early leaves some fields filled. After Incomplete the caller adds bytes and calls again, and
// parsing starts over from the first byte.
ParseResult parseRequest(QByteArray &buffer, HttpRequest &request)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > kMaxHeaderBytes ? ParseResult::TooLarge : ParseResult::Incomplete;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // A second space between the parts yields an empty fourth item, which makes the request
    // Malformed.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return ParseResult::Malformed;
    request.method = requestLine[0];
    request.target = requestLine[1];
    if (!request.target.startsWith('/'))
        return ParseResult::Malformed;
    // The ? is searched before decoding, so %3F in a path does not start a query. "/a%20b?x=1"
    // gives the path "/a b" and the query "x=1"; "/a?" gives an empty query with hasQuery true.
    const qsizetype q = request.target.indexOf('?');
    request.hasQuery = q >= 0;
    request.query = q >= 0 ? request.target.mid(q + 1) : QByteArray();
    request.path = QUrl::fromPercentEncoding(q >= 0 ? request.target.left(q) : request.target);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return ParseResult::Malformed;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    qsizetype bodyStart = headerEnd + 4;
    // Chunked framing takes precedence, and Content-Length is not read then. The body gathers in a
    // local array and the buffer stays whole until the last chunk, so Incomplete can be returned
    // at any point. For "5\r\nhello\r\n0\r\n\r\n", counted from bodyStart, the first size line
    // ends at 1, the data starts at 3, and `at` moves to 1 + 2 + 5 + 2 = 10 for the closing chunk.
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray body;
        qsizetype at = bodyStart;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return ParseResult::Incomplete;
            bool ok = false;
            // The size is hexadecimal, and anything after a semicolon is a chunk extension, which
            // is dropped. The conversion accepts a minus sign, hence the check for negative sizes.
            const qsizetype size
                = buffer.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return ParseResult::Malformed;
            // Compared without a sum: a size near the largest number would wrap it around.
            if (size > kMaxBodyBytes - body.size())
                return ParseResult::TooLarge;
            if (buffer.size() < lineEnd + 2 + size + 2)
                return ParseResult::Incomplete;
            if (size == 0) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", lineEnd + 2);
                if (trailerEnd < 0)
                    return ParseResult::Incomplete;
                at = trailerEnd + 2;
                break;
            }
            body += buffer.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        request.body = body;
        buffer.remove(0, at);
        return ParseResult::Complete;
    }
    qsizetype length = 0;
    // Without this header the length stays 0, and bytes after the head count as the next request.
    // A header that is present but empty fails the conversion and is Malformed.
    if (request.hasHeader("Content-Length")) {
        bool ok = false;
        length = request.header("Content-Length").toLongLong(&ok);
        if (!ok || length < 0)
            return ParseResult::Malformed;
        if (length > kMaxBodyBytes)
            return ParseResult::TooLarge;
    }
    if (buffer.size() < bodyStart + length)
        return ParseResult::Incomplete;
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return ParseResult::Complete;
}

} // namespace sim

namespace sim {

// `valid` must not be null. It is cleared first, so each early return leaves it false. The
// description gains "login" and "valid" only once a user name could be decoded.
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
    const auto decoded = QByteArray::fromBase64Encoding(
        headerValue.mid(space + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        json.insert(QStringLiteral("error"), QStringLiteral("not Base64"));
        return json;
    }
    // Only the first colon separates, so a password may contain colons: "a:b:c" is login "a" with
    // password "b:c".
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

namespace {

/// The parameters of a Digest value: name=value or name="value", separated by commas.
QMap<QByteArray, QByteArray> digestParameters(const QByteArray &text)
{
    // Names are stored in lower case, and a repeated name keeps its last value.
    QMap<QByteArray, QByteArray> parameters;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text.at(at) == ' ' || text.at(at) == ','))
            ++at;
        const qsizetype equals = text.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = text.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        QByteArray value;
        if (at < text.size() && text.at(at) == '"') {
            // A quoted value may contain commas, and a backslash makes the next character literal,
            // so \" does not end it. The step after the loop moves past the closing quote.
            for (++at; at < text.size() && text.at(at) != '"'; ++at) {
                if (text.at(at) == '\\' && at + 1 < text.size())
                    ++at;
                value += text.at(at);
            }
            ++at;
        } else {
            // An unquoted value runs to the next comma or the end of the text. For qop=auth,
            // nc=00000001 the value is "auth" and `at` rests on the comma, which the next round
            // skips along with the space.
            const qsizetype comma = text.indexOf(',', at);
            value = text.mid(at, (comma < 0 ? text.size() : comma) - at).trimmed();
            at = comma < 0 ? text.size() : comma;
        }
        parameters.insert(name, value);
    }
    return parameters;
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

} // namespace

// Any scheme other than Digest, including an empty header, is left to the Basic check.
QJsonObject checkAuthorization(const QByteArray &headerValue, const QString &login,
    const QString &password, const QByteArray &method, bool *valid)
{
    const qsizetype space = headerValue.indexOf(' ');
    const QByteArray scheme = space < 0 ? headerValue : headerValue.left(space);
    if (scheme.compare("Digest", Qt::CaseInsensitive) != 0)
        return checkBasicAuthorization(headerValue, login, password, valid);
    *valid = false;
    QJsonObject json{
        {QStringLiteral("present"), true}, {QStringLiteral("scheme"), QString::fromLatin1(scheme)}};
    const QMap<QByteArray, QByteArray> p = digestParameters(headerValue.mid(space + 1));
    json.insert(QStringLiteral("login"), QString::fromUtf8(p.value("username")));
    // Written out here rather than shared with anything of the client's.
    const QByteArray ha1
        = md5Hex(login.toUtf8() + ':' + p.value("realm") + ':' + password.toUtf8());
    const QByteArray ha2 = md5Hex(method + ':' + p.value("uri"));
    // With qop the hash also covers nc and cnonce; without it, the shorter form is used. A missing
    // parameter counts as empty. toHex() gives lower case, so the received response is lowered
    // before the comparison.
    const QByteArray expected = p.contains("qop")
        ? md5Hex(ha1 + ':' + p.value("nonce") + ':' + p.value("nc") + ':' + p.value("cnonce") + ':'
            + p.value("qop") + ':' + ha2)
        : md5Hex(ha1 + ':' + p.value("nonce") + ':' + ha2);
    *valid = QString::fromUtf8(p.value("username")) == login
        && p.value("response").toLower() == expected;
    json.insert(QStringLiteral("valid"), *valid);
    return json;
}

} // namespace sim
