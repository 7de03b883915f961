#include "model/camera_features/pardex_control.h"

#include "settings/settings.h"
#include "utils/host_url.h"

PardexControl::PardexControl(QString host, std::int64_t port)
    : m_host(std::move(host))
    , m_port(port)
{
}

QCoro::Task<> PardexControl::sendCommand(QString command) const
{
    QUrl url = hostUrl(QStringLiteral("http"), m_host, m_port);
    url.setPath(QStringLiteral("/act/p"));
    // The controller's own header name, not "Authorization".
    HttpClient::Headers headers;
    headers.emplace_back("Authenticate",
        Settings::current().pardexControllerCredentials.toAuthorizationHeader().toUtf8());
    co_await m_client.post(
        url, command.toUtf8(), QByteArray("application/json"), std::move(headers));
}
