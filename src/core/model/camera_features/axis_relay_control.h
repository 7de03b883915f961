#pragma once

#include "protocol/axis_server_http.h"
#include "protocol/credentials.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>

/// The client of an Axis video server's I/O ports (relays and some lights), bound to the address
/// in use when the camera view opened.
class AxisRelayControl
{
public:
    AxisRelayControl(QString host, std::int64_t webPort, Credentials credentials);

    const QString &host() const { return m_host; }
    std::int64_t webPort() const { return m_webPort; }
    const Credentials &credentials() const { return m_credentials; }

    /// GET of a path with its query on the server, with the control's authorization.
    QCoro::Task<HttpResponse> sendCommand(QString pathAndQuery) const;

    /// Starts the request and returns; its failure only reaches the log. The control lives until
    /// the request ends.
    static void start(std::shared_ptr<const AxisRelayControl> control, QString pathAndQuery);

private:
    QString m_host;
    std::int64_t m_webPort;
    Credentials m_credentials;
};
