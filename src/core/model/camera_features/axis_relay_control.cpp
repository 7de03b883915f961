#include "model/camera_features/axis_relay_control.h"

AxisRelayControl::AxisRelayControl(QString host, std::int64_t webPort, Credentials credentials)
    : m_host(std::move(host))
    , m_webPort(webPort)
    , m_credentials(std::move(credentials))
{
}
