/*
 * Sends GET requests to an Axis server with the host, port and credentials fixed at construction.
 * sendCommand gives the reply to its caller, while start drops it.
 */
#include "model/camera_features/axis_relay_control.h"

#include "utils/task.h"

namespace {
// The control is taken by value so that the coroutine holds it until the request ends; a reference
// could dangle, since start does not wait.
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
    co_return co_await AxisServerHttp(m_host, m_webPort, m_credentials)
        .get(std::move(pathAndQuery));
}

void AxisRelayControl::start(std::shared_ptr<const AxisRelayControl> control, QString pathAndQuery)
{
    fireAndForget(sendAndForget(std::move(control), std::move(pathAndQuery)));
}
