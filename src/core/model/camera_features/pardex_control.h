#pragma once

#include "protocol/pardex_server_http.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>

/// The client of one Pardex controller, bound to the address in use when the camera view opened.
/// Every command is authenticated with the controllers' login from the settings.
class PardexControl
{
public:
    PardexControl(QString host, std::int64_t port);

    const QString &host() const { return m_host; }
    std::int64_t port() const { return m_port; }

    /// POST of the command text to "/act/p", the login in the controller's own "Authenticate"
    /// header.
    QCoro::Task<HttpResponse> sendCommand(QString command) const;
    /// The command "b", which restarts the controller.
    QCoro::Task<HttpResponse> restart() const;

private:
    QString m_host;
    std::int64_t m_port;
};
