/*
 * Sends commands to one Pardex controller; restart is a sendCommand with a fixed text.
 */
#include "model/camera_features/pardex_control.h"

#include "settings/settings.h"

PardexControl::PardexControl(QString host, std::int64_t port)
    : m_host(std::move(host))
    , m_port(port)
{
}

QCoro::Task<HttpResponse> PardexControl::sendCommand(QString command) const
{
    // The login is read at each command, so a change in the settings applies from the next one,
    // while host and port stay as constructed.
    co_return co_await PardexServerHttp(m_host, m_port)
        .sendCommand(std::move(command), Settings::current().pardexControllerCredentials);
}

QCoro::Task<HttpResponse> PardexControl::restart() const
{
    co_return co_await sendCommand(QStringLiteral("b"));
}
