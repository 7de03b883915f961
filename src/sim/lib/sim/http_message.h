#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace sim {

/// One HTTP request as it arrived, header names as sent.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; // as on the request line
    QString path; // decoded path
    QByteArray query; // raw text after '?', without it
    bool hasQuery = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress localAddress;
    quint16 localPort = 0;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    /// The value of one query item ("a=b&c" gives "b" for a and "" for c), percent-decoded.
    QString queryItem(const QString &name, bool *present = nullptr) const;
    /// The query's items in order, raw.
    QList<QByteArray> queryParts() const;
};

/// One answer; `contentType` empty sends none.
struct HttpResponse
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static HttpResponse json(int status, const QJsonObject &object);
    static HttpResponse text(int status, const QByteArray &text);
    static HttpResponse html(int status, const QString &title, const QString &bodyHtml);
};

/// Limits of one request: its head, and its body however it is framed.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 4 * 1024 * 1024;

enum class ParseResult { Incomplete, Complete, Malformed, TooLarge };

/// Reads one request from the start of `buffer` (a body by Content-Length or chunked). When
/// Complete, `request` holds it and its bytes leave the buffer; otherwise the buffer is kept.
ParseResult parseRequest(QByteArray &buffer, HttpRequest &request);

QByteArray reasonPhrase(int status);
QString htmlEscaped(const QString &text);

} // namespace sim

namespace sim {

/// Checks an HTTP Basic value against a login; describes it for the log without the password.
QJsonObject checkBasicAuthorization(
    const QByteArray &headerValue, const QString &login, const QString &password, bool *valid);

/// The same for a Basic or a Digest (RFC 7616, MD5) value of a request with `method`. A Digest
/// response is checked against the nonce the value names; the server itself checks that nonce.
QJsonObject checkAuthorization(const QByteArray &headerValue, const QString &login,
    const QString &password, const QByteArray &method, bool *valid);

} // namespace sim
