#include "utils/http_client.h"

#include "exceptions/orvanto_error.h"
#include "utils/host_url.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>

#include <functional>
#include <list>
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

QThreadStorage<QNetworkAccessManager *> &managers()
{
    static QThreadStorage<QNetworkAccessManager *> storage;
    return storage;
}

/// The main thread's manager goes at the start of the application object's destruction. Left to
/// the end of it, its HTTP thread (which served TLS connections) ends after the application is
/// gone and warns "QObject::connect(QObject, Unknown): invalid nullptr parameter".
void deleteMainThreadManager()
{
    if (managers().hasLocalData())
        managers().setLocalData(nullptr); // deletes the manager
}

QNetworkAccessManager &threadManager()
{
    // Deleted with the thread; for the main thread, with the application object.
    if (!managers().hasLocalData() || !managers().localData()) {
        auto *manager = new QNetworkAccessManager;
        manager->setCookieJar(new NoCookieJar(manager));
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        managers().setLocalData(manager);
        if (QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread())
            qAddPostRoutine(deleteMainThreadManager);
    }
    return *managers().localData();
}

/// The time limits of every reply of a thread, kept by one timer. Two timers per reply, restarted
/// on every packet, made each timer operation of a busy thread slow: Qt keeps a thread's timers
/// in one sorted list, and a large site has thousands of replies in flight.
class ReplyWatch : public QObject
{
public:
    enum class Expiry { Inactive, Deadline };

    struct Watched
    {
        qint64 lastActivity = 0;
        std::optional<qint64> inactivityMs;
        std::optional<qint64> deadlineAt;
        std::function<void(Expiry)> expire;
    };
    using Handle = std::list<Watched *>::iterator;

    static ReplyWatch &forThisThread()
    {
        static QThreadStorage<ReplyWatch *> watches;
        if (!watches.hasLocalData())
            watches.setLocalData(new ReplyWatch);
        return *watches.localData();
    }

    qint64 now() const { return m_clock.elapsed(); }

    Handle add(Watched *watched)
    {
        if (m_watched.empty())
            m_timer.start();
        return m_watched.insert(m_watched.end(), watched);
    }

    void remove(Handle handle)
    {
        m_watched.erase(handle);
        if (m_watched.empty())
            m_timer.stop();
    }

private:
    // The limits are whole seconds; a few tens of milliseconds late is of no matter.
    static constexpr int kSweepMs = 25;

    ReplyWatch()
    {
        m_clock.start();
        m_timer.setInterval(kSweepMs);
        connect(&m_timer, &QTimer::timeout, this, &ReplyWatch::sweep);
    }

    void sweep()
    {
        const qint64 at = now();
        // Expiring only queues the reply's abort, so the list stays as it is meanwhile.
        for (Watched *watched : m_watched) {
            if (watched->deadlineAt && at >= *watched->deadlineAt)
                watched->expire(Expiry::Deadline);
            else if (watched->inactivityMs && at - watched->lastActivity >= *watched->inactivityMs)
                watched->expire(Expiry::Inactive);
        }
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    std::list<Watched *> m_watched;
};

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

QNetworkRequest makeRequest(const QUrl &url, const HttpClient::Headers &headers)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

/// The errors Qt derives from a status of 400 or more; any other error means the exchange itself
/// failed, whatever status arrived first.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied
               && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError
            && error <= QNetworkReply::UnknownServerError);
}

} // namespace

struct HttpRequestScope::Requests
{
    bool aborted = false;
    std::list<QPointer<QNetworkReply>> inFlight;
};

HttpRequestScope::HttpRequestScope()
    : m_requests(std::make_shared<Requests>())
{
}

HttpRequestScope::~HttpRequestScope()
{
    abortAll();
}

void HttpRequestScope::abortAll()
{
    m_requests->aborted = true;
    // Each abort resumes a waiter, which takes its reply off the list: go over a copy.
    const std::list<QPointer<QNetworkReply>> replies = m_requests->inFlight;
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply)
            reply->abort();
    }
}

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
    return HttpClient(kDefaultTimeout).withDeadline(kDefaultDeadline);
}

HttpClient HttpClient::acceptingAnyStatus() const
{
    HttpClient copy = *this;
    copy.m_isAnswer = anyStatus;
    return copy;
}

HttpClient HttpClient::withDeadline(std::chrono::milliseconds deadline) const
{
    HttpClient copy = *this;
    copy.m_deadline = deadline;
    return copy;
}

HttpClient HttpClient::withReplyLimit(qint64 bytes) const
{
    HttpClient copy = *this;
    copy.m_replyLimit = bytes;
    return copy;
}

HttpClient HttpClient::within(const HttpRequestScope &scope) const
{
    HttpClient copy = *this;
    copy.m_scope = scope.m_requests;
    return copy;
}

bool HttpClient::isValidTarget(const QUrl &url)
{
    if (!url.isValid()
        || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        return false;
    return isValidHost(url.host());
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

void requireOpenScope(const QByteArray &method, const QUrl &url,
    const std::shared_ptr<HttpRequestScope::Requests> &scope)
{
    if (scope && scope->aborted)
        throw TransportError(QStringLiteral("%1: its requests were aborted; nothing was sent")
                                 .arg(describeTarget(method, url)));
}

/// A CR or LF would end the header early and let the rest forge headers or a request.
void requireValidHeaders(
    const QByteArray &method, const QUrl &url, const HttpClient::Headers &headers)
{
    for (const auto &[name, value] : headers) {
        const auto breaks = [](const QByteArray &text) {
            return text.contains('\r') || text.contains('\n') || text.contains('\0');
        };
        if (breaks(name) || breaks(value))
            throw TransportError(QStringLiteral("%1: the header \"%2\" holds a line break or NUL; "
                                                "nothing was sent")
                                     .arg(describeTarget(method, url),
                                         QString::fromLatin1(name.left(64)).simplified()));
    }
}

/// Aborts a reply that stays silent too long, outlasts its deadline or grows past the reply limit,
/// and tells which of these it was; for as long as it lives, which must be less than the reply's.
class ReplyLimits
{
public:
    enum class Abort { None, Inactive, Deadline, TooLarge };

    ReplyLimits(QNetworkReply *reply, const HttpClient &client)
        : m_reply(reply)
        , m_watch(ReplyWatch::forThisThread())
    {
        m_limits.lastActivity = m_watch.now();
        if (client.timeout())
            m_limits.inactivityMs = client.timeout()->count();
        if (client.deadline())
            m_limits.deadlineAt = m_watch.now() + client.deadline()->count();
        m_limits.expire = [this](ReplyWatch::Expiry expiry) {
            abort(expiry == ReplyWatch::Expiry::Deadline ? Abort::Deadline : Abort::Inactive);
        };
        m_watched = m_watch.add(&m_limits);
        const auto active = [this] { m_limits.lastActivity = m_watch.now(); };
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_scope, active);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_scope, active);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_scope, active);
        // The announced length and what the reply holds (decompressed, when it was compressed).
        const qint64 limit = client.replyLimit();
        const auto checkSize = [this, reply, limit] {
            bool announced = false;
            const qint64 length
                = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
            if ((announced && length > limit) || reply->bytesAvailable() > limit)
                abort(Abort::TooLarge);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_scope, checkSize);
        QObject::connect(reply, &QNetworkReply::readyRead, &m_scope, checkSize);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_scope,
            [this, limit](qint64 received, qint64) {
                if (received > limit)
                    abort(Abort::TooLarge);
            });
    }
    ~ReplyLimits() { m_watch.remove(m_watched); }
    ReplyLimits(const ReplyLimits &) = delete;
    ReplyLimits &operator=(const ReplyLimits &) = delete;

    Abort aborted() const { return m_aborted; }

private:
    void abort(Abort reason)
    {
        if (m_aborted != Abort::None)
            return;
        m_aborted = reason;
        // Queued: aborting finishes the reply, which resumes the coroutine that owns these limits.
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply *m_reply;
    ReplyWatch &m_watch;
    ReplyWatch::Watched m_limits;
    ReplyWatch::Handle m_watched;
    Abort m_aborted = Abort::None;
    // The context of every connection above: they end first, with it.
    QObject m_scope;
};

void throwIfAborted(ReplyLimits::Abort aborted, const QString &target, const HttpClient &client)
{
    switch (aborted) {
    case ReplyLimits::Abort::Inactive:
        throw TransportError(
            QStringLiteral("%1: no answer within %2 ms").arg(target).arg(client.timeout()->count()),
            true);
    case ReplyLimits::Abort::Deadline:
        throw TransportError(QStringLiteral("%1: no complete answer within %2 ms")
                                 .arg(target)
                                 .arg(client.deadline()->count()),
            true);
    case ReplyLimits::Abort::TooLarge:
        throw TransportError(QStringLiteral("%1: the answer is larger than %2 bytes")
                                 .arg(target)
                                 .arg(client.replyLimit()));
    case ReplyLimits::Abort::None:
        break;
    }
}

/// The answer a finished reply holds, or a TransportError when the exchange failed.
HttpResponse answerOf(QNetworkReply &reply, const QString &target, const HttpClient &client)
{
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A body cut short is no answer, whatever status came first.
    if (!status.isValid()
        || (error != QNetworkReply::NoError && !(status.toInt() >= 400 && isStatusError(error))))
        throw TransportError(QStringLiteral("%1: %2").arg(target, reply.errorString()));

    HttpResponse response;
    response.status = status.toInt();
    if (!client.isAnswer(response.status))
        throw TransportError(
            QStringLiteral("%1: unexpected HTTP status %2").arg(target).arg(response.status));
    response.headers = reply.rawHeaderPairs();
    response.body = reply.readAll();
    // Qt may end a reply whose peer closed early without an error (a status error comes first):
    // a plain body shorter than its announced length is cut short all the same. 204 and 304
    // answers have no body whatever length they announce.
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    if (announced && response.status != 204 && response.status != 304
        && reply.rawHeader("Content-Encoding").isEmpty() && response.body.size() < length)
        throw TransportError(QStringLiteral("%1: the answer was cut short").arg(target));
    return response;
}

/// Keeps a reply on its scope's list while it is awaited.
class ScopedReply
{
public:
    ScopedReply(std::shared_ptr<HttpRequestScope::Requests> scope, QNetworkReply *reply)
        : m_scope(std::move(scope))
    {
        if (m_scope)
            m_entry = m_scope->inFlight.insert(m_scope->inFlight.end(), reply);
    }
    ~ScopedReply()
    {
        if (m_scope)
            m_scope->inFlight.erase(m_entry);
    }
    ScopedReply(const ScopedReply &) = delete;
    ScopedReply &operator=(const ScopedReply &) = delete;

private:
    std::shared_ptr<HttpRequestScope::Requests> m_scope;
    std::list<QPointer<QNetworkReply>>::iterator m_entry;
};

QCoro::Task<HttpResponse> awaitReply(QNetworkReply *rawReply, QByteArray method, QUrl url,
    HttpClient client, std::shared_ptr<HttpRequestScope::Requests> scope)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    const ReplyLimits limits(rawReply, client);
    const ScopedReply inScope(std::move(scope), rawReply);
    co_await reply.get();
    const QString target = describeTarget(method, url);
    throwIfAborted(limits.aborted(), target, client);
    co_return answerOf(*reply, target, client);
}

} // namespace

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, Headers headers) const
{
    const QByteArray method("GET");
    requireValidTarget(method, url);
    requireValidHeaders(method, url, headers);
    requireOpenScope(method, url, m_scope);
    QNetworkReply *reply = threadManager().get(makeRequest(url, headers));
    co_return co_await awaitReply(reply, method, url, *this, m_scope);
}

QCoro::Task<HttpResponse> HttpClient::post(
    QUrl url, QByteArray body, QByteArray contentType, Headers headers) const
{
    const QByteArray method("POST");
    requireValidTarget(method, url);
    requireValidHeaders(method, url, headers);
    requireOpenScope(method, url, m_scope);
    QNetworkRequest request = makeRequest(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = threadManager().post(request, body);
    co_return co_await awaitReply(reply, method, url, *this, m_scope);
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(
    QUrl url, FormFields fields, Headers headers) const
{
    const QByteArray method("POST");
    requireValidTarget(method, url);
    requireValidHeaders(method, url, headers);
    requireOpenScope(method, url, m_scope);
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
    co_return co_await awaitReply(reply, method, url, *this, m_scope);
}
