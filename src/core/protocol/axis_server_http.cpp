/*
 * Sends authenticated requests to an Axis server and extracts single values from its replies. The
 * three parameter queries go through get, which builds the URL and adds the login, then pass the
 * reply body to a parser; restart posts directly. A failed request throws out of the co_await, so
 * no parser runs on it.
 */
#include "protocol/axis_server_http.h"

#include "utils/host_url.h"
#include "utils/reply_value.h"

namespace {

const QString kParameters = QStringLiteral("/axis-cgi/param.cgi");

HttpClient::Headers authorization(const Credentials &credentials)
{
    HttpClient::Headers headers;
    headers.emplace_back("Authorization", credentials.toAuthorizationHeader().toUtf8());
    return headers;
}

} // namespace

AxisServerHttp::AxisServerHttp(
    QString host, std::int64_t webPort, Credentials credentials, HttpClient client)
    : m_host(std::move(host))
    , m_webPort(webPort)
    , m_credentials(std::move(credentials))
    , m_client(std::move(client))
{
}

QCoro::Task<HttpResponse> AxisServerHttp::get(QString pathAndQuery) const
{
    // Splits at the first '?': "/a?b=1" gives path "/a" and query "b=1". Without one, indexOf
    // returns -1, left(-1) yields the whole text and the query is empty.
    const qsizetype question = pathAndQuery.indexOf(QLatin1Char('?'));
    const QUrl url = httpUrl(m_host, m_webPort, pathAndQuery.left(question),
        question >= 0 ? pathAndQuery.mid(question + 1) : QString());
    // The copy lives in the coroutine frame, so the client outlasts a temporary server object
    // during the wait.
    const HttpClient client = m_client;
    co_return co_await client.get(url, authorization(m_credentials));
}

QCoro::Task<QString> AxisServerHttp::productNumber() const
{
    const HttpResponse reply
        = co_await get(kParameters + QStringLiteral("?action=list&group=root.Brand.ProdNbr"));
    co_return replyValue(reply.body);
}

QCoro::Task<QString> AxisServerHttp::firmwareVersion() const
{
    const HttpResponse reply = co_await get(
        kParameters + QStringLiteral("?action=list&group=Properties.Firmware.Version"));
    co_return replyValue(reply.body);
}

QCoro::Task<QString> AxisServerHttp::macAddress() const
{
    const HttpResponse reply
        = co_await get(kParameters + QStringLiteral("?action=list&group=Network.eth0.MACAddress"));
    // Uses the MAC parser, not replyValue, to get the bare upper-case form.
    co_return macAddressValue(reply.body);
}

QCoro::Task<HttpResponse> AxisServerHttp::restart() const
{
    const QUrl url = httpUrl(m_host, m_webPort, QStringLiteral("/axis-cgi/admin/restart.cgi"));
    const HttpClient client = m_client;
    // The body is empty; the path alone asks for the restart.
    co_return co_await client.post(
        url, {}, QByteArray("application/json"), authorization(m_credentials));
}
