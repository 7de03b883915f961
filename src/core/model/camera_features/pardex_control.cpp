#include "model/camera_features/pardex_control.h"

PardexControl::PardexControl(QString host, std::int64_t port)
    : m_host(std::move(host))
    , m_port(port)
{
}
