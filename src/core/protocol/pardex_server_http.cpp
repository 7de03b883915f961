/*
 * Talks to a Pardex controller through a single path, posting commands as text and reading the MAC
 * address with a GET. The two requests take different logins in different headers, so their header
 * code can't be merged as it stands.
 */
#include "protocol/pardex_server_http.h"

#include "utils/host_url.h"
#include "utils/reply_value.h"

namespace {
const QString kCommands = QStringLiteral("/act/p");
} // namespace

PardexServerHttp::PardexServerHttp(QString host, std::int64_t port, HttpClient client)
    : m_host(std::move(host))
    , m_port(port)
    , m_client(std::move(client))
{
}

QCoro::Task<HttpResponse> PardexServerHttp::sendCommand(
    QString command, Credentials controllerLogin) const
{
    const QUrl url = httpUrl(m_host, m_port, kCommands);
    // Copied into the coroutine frame so the request doesn't depend on this object once it waits.
    const HttpClient client = m_client;
    // The controller's own header name, not "Authorization".
    HttpClient::Headers headers;
    headers.emplace_back("Authenticate", controllerLogin.toAuthorizationHeader().toUtf8());
    co_return co_await client.post(
        url, command.toUtf8(), QByteArray("application/json"), std::move(headers));
}

QCoro::Task<QString> PardexServerHttp::macAddress(Credentials credentials) const
{
    // The query is a bare command word followed by a parameter name, not key=value pairs.
    const QUrl url = httpUrl(m_host, m_port, kCommands, QStringLiteral("g&NETWORK.MacAddr"));
    const HttpClient client = m_client;
    HttpClient::Headers headers;
    headers.emplace_back("Authorization", credentials.toAuthorizationHeader().toUtf8());
    const HttpResponse reply = co_await client.get(url, std::move(headers));
    // Reached only after a successful reply, since a failed request throws at the co_await.
    co_return macAddressValue(reply.body);
}
