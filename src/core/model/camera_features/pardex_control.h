#pragma once

#include <QString>

#include <cstdint>

/// The client of one Pardex controller, bound to the address in use when the camera view opened.
class PardexControl
{
public:
    PardexControl(QString host, std::int64_t port);

    const QString &host() const { return m_host; }
    std::int64_t port() const { return m_port; }

private:
    QString m_host;
    std::int64_t m_port;
};
