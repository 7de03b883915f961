#include "model/camera_features/axis_relay_control.h"

#include "utils/host_url.h"
#include "utils/task.h"

namespace {
QCoro::Task<> sendAndForget(std::shared_ptr<const AxisRelayControl> control, QString pathAndQuery)
{
    co_await control->sendCommand(std::move(pathAndQuery));
}
} // namespace

AxisRelayControl::AxisRelayControl(QString host, std::int64_t webPort, Credentials credentials)
    : m_host(std::move(host))
    , m_webPort(webPort)
    , m_credentials(std::move(credentials))
{
}

QCoro::Task<HttpResponse> AxisRelayControl::sendCommand(QString pathAndQuery) const
{
    QUrl url = hostUrl(QStringLiteral("http"), m_host, m_webPort);
    const qsizetype question = pathAndQuery.indexOf(QLatin1Char('?'));
    url.setPath(pathAndQuery.left(question), QUrl::StrictMode);
    if (question >= 0)
        url.setQuery(pathAndQuery.mid(question + 1), QUrl::StrictMode);
    HttpClient::Headers headers;
    headers.emplace_back("Authorization", m_credentials.toAuthorizationHeader().toUtf8());
    co_return co_await m_client.get(url, std::move(headers));
}

void AxisRelayControl::start(std::shared_ptr<const AxisRelayControl> control, QString pathAndQuery)
{
    fireAndForget(sendAndForget(std::move(control), std::move(pathAndQuery)));
}
