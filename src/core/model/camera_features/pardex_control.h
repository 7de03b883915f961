#pragma once

#include "utils/http_client.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>

/// The client of one Pardex controller, bound to the address in use when the camera view opened.
class PardexControl
{
public:
    PardexControl(QString host, std::int64_t port);

    const QString &host() const { return m_host; }
    std::int64_t port() const { return m_port; }

    /// POST of the command text to "/act/p", authenticated with the controllers' login from the
    /// settings in the controller's own "Authenticate" header.
    QCoro::Task<> sendCommand(QString command) const;

private:
    QString m_host;
    std::int64_t m_port;
    HttpClient m_client = HttpClient::withTimeouts();
};
