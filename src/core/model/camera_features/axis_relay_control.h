#pragma once

#include "model/camera/credentials.h"

#include <QString>

#include <cstdint>

/// The client of an Axis video server's I/O ports (relays and some lights), bound to the address
/// in use when the camera view opened.
class AxisRelayControl
{
public:
    AxisRelayControl(QString host, std::int64_t webPort, Credentials credentials);

    const QString &host() const { return m_host; }
    std::int64_t webPort() const { return m_webPort; }
    const Credentials &credentials() const { return m_credentials; }

private:
    QString m_host;
    std::int64_t m_webPort;
    Credentials m_credentials;
};
