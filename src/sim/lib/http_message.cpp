#include "http_message.h"

#include <QJsonDocument>
#include <QUrl>

namespace sim {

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
    return query.isEmpty() ? QList<QByteArray>{} : query.split('&');
}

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

HttpResponse HttpResponse::html(int status, const QString &title, const QString &bodyHtml)
{
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head>\n<body>\n<h1>%1</h1>\n%2\n</body></html>\n")
                             .arg(htmlEscaped(title), bodyHtml);
    return {status, "text/html; charset=UTF-8", page.toUtf8(), {}};
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace sim
