// Blocking HTTP requests for the simulator's own tests (the client's HTTP code is not used here).
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>

#include <utility>

namespace simtest {

struct Reply
{
    int status = 0; // 0: no answer
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QList<QSslError> sslErrors;
    qint64 elapsedMs = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
};

inline Reply send(QNetworkRequest request, const QByteArray &method = "GET",
    const QByteArray &body = {}, QHttpMultiPart *multipart = nullptr, int timeoutMs = 3000)
{
    static QNetworkAccessManager *nam = new QNetworkAccessManager;
    // A cached TLS connection would keep the trust settings it was opened with.
    if (request.url().scheme() == QLatin1String("https"))
        nam->clearConnectionCache();
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = multipart ? nam->sendCustomRequest(request, method, multipart)
                                     : nam->sendCustomRequest(request, method, body);
    Reply result;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
        [&result](const QList<QSslError> &errors) { result.sslErrors = errors; });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    result.elapsedMs = clock.elapsed();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply that timed out is closed: reading it would only warn.
    if (reply->isOpen())
        result.body = reply->readAll();
    result.error = reply->error();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

inline QNetworkRequest requestTo(QUrl url, const QString &pathAndQuery)
{
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q));
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1));
    return QNetworkRequest(url);
}

inline QUrl httpUrl(const QString &host, quint16 port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    return url;
}

inline QByteArray basic(const QString &login, const QString &password)
{
    return "Basic " + (login + QLatin1Char(':') + password).toUtf8().toBase64();
}

} // namespace simtest
