#include "utils/http_client.h"

#include "exceptions/orvanto_error.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThreadStorage>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace {

/// Cookies travel only as explicit headers: the shared manager must never keep or add any.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

QNetworkAccessManager &threadManager()
{
    // Deleted with the thread (for the main thread: with the application object).
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData()) {
        auto *manager = new QNetworkAccessManager;
        manager->setCookieJar(new NoCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        managers.setLocalData(manager);
    }
    return *managers.localData();
}

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QString describeTarget(const QByteArray &method, const QUrl &url)
{
    // The host and path only: user information and query never reach a message.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(method),
        url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

bool isHostName(const QString &host)
{
    static const QRegularExpression label(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString name = host;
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

QNetworkRequest makeRequest(const QUrl &url, const HttpClient::Headers &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpClient::HttpClient(std::optional<std::chrono::milliseconds> timeout, StatusFilter isAnswer)
    : m_timeout(timeout)
    , m_isAnswer(std::move(isAnswer))
{
}

HttpClient HttpClient::withTimeouts()
{
    return HttpClient(kDefaultTimeout);
}

HttpClient HttpClient::acceptingAnyStatus() const
{
    return HttpClient(m_timeout, anyStatus);
}

bool HttpClient::isValidTarget(const QUrl &url)
{
    if (!url.isValid()
        || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        return false;
    const QString host = url.host(QUrl::EncodeUnicode);
    if (host.isEmpty())
        return false;
    if (!QHostAddress(host).isNull())
        return true;
    return isHostName(host);
}

namespace {

void requireValidTarget(const QByteArray &method, const QUrl &url)
{
    if (!HttpClient::isValidTarget(url))
        throw TransportError(
            QStringLiteral("%1: not an http(s) address with a valid host name or IP "
                           "address; nothing was sent")
                .arg(describeTarget(method, url)));
}

QCoro::Task<HttpResponse> awaitReply(QNetworkReply *rawReply, QByteArray method, QUrl url,
    std::optional<std::chrono::milliseconds> timeout, HttpClient::StatusFilter isAnswer)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    bool timedOut = false;
    QTimer deadline;
    if (timeout) {
        deadline.setSingleShot(true);
        deadline.setInterval(*timeout);
        QObject::connect(&deadline, &QTimer::timeout, rawReply, [&timedOut, rawReply] {
            timedOut = true;
            // Queued: aborting finishes the reply, which resumes this coroutine, which owns the
            // timer.
            QMetaObject::invokeMethod(rawReply, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        const auto restart = [&deadline] { deadline.start(); };
        QObject::connect(rawReply, &QNetworkReply::uploadProgress, &deadline, restart);
        QObject::connect(rawReply, &QNetworkReply::downloadProgress, &deadline, restart);
        QObject::connect(rawReply, &QNetworkReply::metaDataChanged, &deadline, restart);
        deadline.start();
    }

    co_await reply.get();
    deadline.stop();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut && error == QNetworkReply::OperationCanceledError)
        throw TransportError(QStringLiteral("%1: no answer within %2 ms")
                                 .arg(describeTarget(method, url))
                                 .arg(timeout->count()),
            true);
    // Errors below 200 are network and proxy failures: even with a status the body is incomplete.
    if ((error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || !status.isValid())
        throw TransportError(
            QStringLiteral("%1: %2").arg(describeTarget(method, url), reply->errorString()));

    HttpResponse response;
    response.status = status.toInt();
    if (!isAnswer(response.status))
        throw TransportError(QStringLiteral("%1: unexpected HTTP status %2")
                                 .arg(describeTarget(method, url))
                                 .arg(response.status));
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

} // namespace

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, Headers headers) const
{
    const QByteArray method("GET");
    requireValidTarget(method, url);
    QNetworkReply *reply = threadManager().get(makeRequest(url, headers));
    co_return co_await awaitReply(reply, method, url, m_timeout, m_isAnswer);
}

QCoro::Task<HttpResponse> HttpClient::post(
    QUrl url, QByteArray body, QByteArray contentType, Headers headers) const
{
    const QByteArray method("POST");
    requireValidTarget(method, url);
    QNetworkRequest request = makeRequest(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = threadManager().post(request, body);
    co_return co_await awaitReply(reply, method, url, m_timeout, m_isAnswer);
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(
    QUrl url, FormFields fields, Headers headers) const
{
    const QByteArray method("POST");
    requireValidTarget(method, url);
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("%22"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"").arg(quoted));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    QNetworkReply *reply = threadManager().post(makeRequest(url, headers), multiPart);
    multiPart->setParent(reply);
    co_return co_await awaitReply(reply, method, url, m_timeout, m_isAnswer);
}
