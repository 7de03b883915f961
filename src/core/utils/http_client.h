#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// One HTTP answer: its status, its headers and its whole body.
struct HttpResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// The first header of that name (case-insensitive), or an empty array.
    QByteArray header(const QByteArray &name) const;
};

/// The requests of one owner, aborted together: an owner that goes aborts what it asked, so that
/// the coroutines waiting for those answers resume (with a TransportError) and end instead of
/// outliving it. Once aborted, the scope refuses every new request before anything is sent.
/// Used on the thread of its requests.
class HttpRequestScope
{
public:
    HttpRequestScope();
    /// Aborts what is still in flight.
    ~HttpRequestScope();
    HttpRequestScope(const HttpRequestScope &) = delete;
    HttpRequestScope &operator=(const HttpRequestScope &) = delete;

    /// Aborts every request in flight under this scope; their waiters resume before this returns.
    void abortAll();

    /// What the clients of this scope share with it.
    struct Requests;

private:
    friend class HttpClient;
    std::shared_ptr<Requests> m_requests;
};

/// A small HTTP client value: a per-client policy over one QNetworkAccessManager per thread.
///
/// Policy:
/// - time-out: none, or an inactivity deadline that covers connecting, sending and receiving
///   (it restarts whenever bytes move); when it fires the request is aborted and the failure is a
///   TransportError whose timedOut() is true;
/// - deadline: none, or a total time for the whole exchange, whatever moves; it fails the same
///   way, so that a peer sending one byte a second cannot hold a request open;
/// - reply limit: the largest body taken; a longer one (announced or received) is aborted and is
///   a TransportError;
/// - which statuses count as answers (by default 200 to 299); another status is a TransportError.
///
/// A reply that carries an HTTP status and whose body arrived whole is an answer; no connection,
/// a refused or reset connection, a body cut short, a TLS failure or a time-out is a
/// TransportError (it carries no status). URLs must be built with QUrl setters; a URL whose host
/// is not a valid host name or IP address, or a header value with CR, LF or NUL, is refused with a
/// TransportError before anything is sent. No cookie is ever stored or sent on its own: callers
/// that need one pass a "Cookie" header. Redirects are never followed: a 3xx is an answer like any
/// other status, so that a peer cannot send our headers and form to another host. Usable from any
/// thread with an event loop; operations are coroutines.
class HttpClient
{
public:
    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
    /// One text field of a multipart/form-data body: name and value (sent as UTF-8).
    using FormFields = std::vector<std::pair<QString, QString>>;
    using StatusFilter = std::function<bool(int status)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout{2000};
    static constexpr std::chrono::milliseconds kDefaultDeadline{10000};
    /// Enough for any answer of a camera's server or of the sign-in.
    static constexpr qint64 kDefaultReplyLimit = 256 * 1024;

    /// No time-out, no deadline, the default reply limit; statuses 200 to 299 are answers.
    HttpClient() = default;
    explicit HttpClient(
        std::optional<std::chrono::milliseconds> timeout, StatusFilter isAnswer = isSuccess);

    /// The client of every request to the support site and to the camera servers: 2-second
    /// time-outs, a 10-second deadline, the default reply limit; statuses 200 to 299 are answers.
    static HttpClient withTimeouts();

    static bool isSuccess(int status) { return status >= 200 && status <= 299; }
    static bool anyStatus(int) { return true; }

    /// A copy of this client that takes every status as an answer.
    HttpClient acceptingAnyStatus() const;
    /// A copy of this client with that total deadline.
    HttpClient withDeadline(std::chrono::milliseconds deadline) const;
    /// A copy of this client that takes bodies of at most `bytes` bytes.
    HttpClient withReplyLimit(qint64 bytes) const;
    /// A copy of this client whose requests belong to `scope` (which its copies may outlive).
    HttpClient within(const HttpRequestScope &scope) const;

    std::optional<std::chrono::milliseconds> timeout() const { return m_timeout; }
    std::optional<std::chrono::milliseconds> deadline() const { return m_deadline; }
    qint64 replyLimit() const { return m_replyLimit; }
    bool isAnswer(int status) const { return m_isAnswer(status); }

    QCoro::Task<HttpResponse> get(QUrl url, Headers headers = {}) const;
    /// POST with a text body; `contentType` is sent as the Content-Type header.
    QCoro::Task<HttpResponse> post(
        QUrl url, QByteArray body, QByteArray contentType, Headers headers = {}) const;
    /// POST of a multipart/form-data form made of text fields, in the order given.
    QCoro::Task<HttpResponse> postMultipart(
        QUrl url, FormFields fields, Headers headers = {}) const;

    /// Whether `url` is http(s) with a host that is a valid host name or IP address.
    static bool isValidTarget(const QUrl &url);

private:
    std::optional<std::chrono::milliseconds> m_timeout;
    std::optional<std::chrono::milliseconds> m_deadline;
    qint64 m_replyLimit = kDefaultReplyLimit;
    StatusFilter m_isAnswer = isSuccess;
    std::shared_ptr<HttpRequestScope::Requests> m_scope;
};
