#pragma once

#include "sim/http_message.h"

#include <QObject>

namespace sim {

class HttpServer;
class Simulator;

/// Loopback HTTP for scripts: read events and state, set and clear faults at run time.
class ControlEndpoint : public QObject
{
    Q_OBJECT

public:
    explicit ControlEndpoint(Simulator *simulator);

    bool start(quint16 port, QString *error);
    quint16 port() const;

    static QString usage();

private:
    HttpResponse handle(const HttpRequest &request);

    Simulator *m_simulator;
    HttpServer *m_http = nullptr;
};

} // namespace sim
