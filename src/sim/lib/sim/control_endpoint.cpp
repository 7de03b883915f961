/*
 * Lets a test or a person steer the running simulator over HTTP with JSON: read and clear events,
 * look at the state and scenario, and set or clear faults. start() opens a server on the loopback
 * address, whose requests all go to handle(). That method matches path and method, calls the
 * simulator and turns the outcome into a response; it keeps no state of its own.
 */
#include "sim/control_endpoint.h"

#include "sim/http_server.h"
#include "sim/scenario_json.h"
#include "sim/simulator.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sim {

namespace {

// Gives every failure the same shape, {"error": message}, whatever the status.
HttpResponse error(int status, const QString &message)
{
    return HttpResponse::json(status, {{QStringLiteral("error"), message}});
}

} // namespace

// The simulator is also the QObject parent, so it deletes this endpoint and m_simulator stays
// valid until then.
ControlEndpoint::ControlEndpoint(Simulator *simulator)
    : QObject(simulator)
    , m_simulator(simulator)
{
}

// Help text for the requests that handle() accepts; a change to the paths or methods there needs
// the same change here.
QString ControlEndpoint::usage()
{
    return QStringLiteral(
        "Control endpoint (http://127.0.0.1:PORT, JSON):\n"
        "  GET    /events[?kind=http|frame|tcp|rtsp|fault&since=SEQ]  events in order\n"
        "  DELETE /events                    forget the events so far\n"
        "  GET    /state                     simulated cameras, I/O ports, restarts\n"
        "  GET    /scenario                  the scenario with the ports actually bound\n"
        "  GET    /faults                    the faults in force\n"
        "  PUT    /faults/support            body: a fault, for the support site\n"
        "  PUT    /faults/SERVER_ID          body: a fault, for one camera server\n"
        "  DELETE /faults                    clear every fault\n"
        "A fault: {\"kind\": K, \"delayMs\": N, \"status\": N, \"body\": TEXT, \"match\": TEXT}\n"
        "  K: delay (answer after delayMs), neverAnswer, refuseConnections,\n"
        "     status (answer with status, and body when given), malformedBody,\n"
        "     closeCommandSocket (Axis command port), stallRtsp (sessions stay, no media),\n"
        "     refuseRtsp (every stream's DESCRIBE answered with status), none.\n"
        "     \"match\" limits HTTP faults to requests whose path and query contain it.\n"
        "Example: curl -X PUT -d '{\"kind\":\"status\",\"status\":500}' "
        "http://127.0.0.1:PORT/faults/support\n");
}

bool ControlEndpoint::start(quint16 port, QString *err)
{
    // The handler ignores the event object and the server gets no event log, so reading /events
    // does not itself add to the events being read.
    m_http = new HttpServer(
        QStringLiteral("control"), QStringLiteral("control"),
        [this](const HttpRequest &r, QJsonObject &) { return handle(r); }, nullptr, this);
    return m_http->listen({QHostAddress(QHostAddress::LocalHost)}, port, err);
}

// Gives 0 until start() has created the server.
quint16 ControlEndpoint::port() const
{
    return m_http ? m_http->port() : 0;
}

HttpResponse ControlEndpoint::handle(const HttpRequest &request)
{
    const QString path = request.path;
    // POST is treated as PUT, so clients that can only post may set faults as well.
    const QByteArray method = request.method == "POST" ? QByteArray("PUT") : request.method;
    if (path == QLatin1String("/events")) {
        if (method == "DELETE") {
            m_simulator->clearEvents();
            return HttpResponse::json(200, {{QStringLiteral("cleared"), true}});
        }
        const QString kind = request.queryItem(QStringLiteral("kind"));
        // A missing or unreadable number becomes 0, which lets through every event numbered from
        // 1. A client that passes the last seq it saw gets only newer ones: since=5 starts at 6.
        const qint64 since = request.queryItem(QStringLiteral("since")).toLongLong();
        QJsonArray events;
        for (const QJsonObject &e :
            kind.isEmpty() ? m_simulator->events() : m_simulator->events(kind)) {
            if (e.value(QStringLiteral("seq")).toInteger() > since)
                events.append(e);
        }
        return {200, "application/json", QJsonDocument(events).toJson(QJsonDocument::Compact), {}};
    }
    if (path == QLatin1String("/state") && method == "GET")
        return HttpResponse::json(200, m_simulator->stateJson());
    if (path == QLatin1String("/scenario") && method == "GET")
        return {200, "application/json", scenarioToJson(m_simulator->scenario()), {}};
    if (path == QLatin1String("/faults") && method == "GET") {
        // One flat object keyed by server id, across all accounts.
        QJsonObject servers;
        for (const AccountConfig &a : m_simulator->scenario().accounts) {
            for (const ServerConfig &s : a.servers)
                servers.insert(s.id, s.fault.toJson());
        }
        return HttpResponse::json(200,
            {{QStringLiteral("support"), m_simulator->supportSiteFault().toJson()},
                {QStringLiteral("servers"), servers}});
    }
    if (path == QLatin1String("/faults") && method == "DELETE") {
        m_simulator->clearFaults();
        return HttpResponse::json(200, {{QStringLiteral("cleared"), true}});
    }
    if (path.startsWith(QLatin1String("/faults/")) && method == "PUT") {
        // Drops the eight characters of "/faults/": "/faults/cam1" leaves "cam1".
        const QString target = path.mid(8);
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &parse);
        // A body that fails to parse gives a null document, which is no object either, so this one
        // test covers both cases.
        if (!doc.isObject())
            return error(400, QStringLiteral("the body must be a JSON object"));
        Fault fault;
        try {
            fault = Fault::fromJson(doc.object());
        } catch (const std::invalid_argument &e) {
            return error(400, QString::fromUtf8(e.what()));
        }
        // "support" is matched before any server id, so a server with that id could not be reached
        // through this path.
        if (target == QLatin1String("support")) {
            m_simulator->setSupportSiteFault(fault);
        } else {
            try {
                // The simulator throws for an id it does not know, which becomes a 404, whereas an
                // unusable fault has already been answered with 400.
                m_simulator->setServerFault(target, fault);
            } catch (const std::invalid_argument &) {
                return error(404, QStringLiteral("no server %1").arg(target));
            }
        }
        // Echoes the fault as it was understood, not the body as sent, so the caller can see what
        // took effect.
        return HttpResponse::json(
            200, {{QStringLiteral("target"), target}, {QStringLiteral("fault"), fault.toJson()}});
    }
    // Also reached by a known path with the wrong method, such as PUT /state or DELETE
    // /faults/cam1.
    return error(404, QStringLiteral("unknown request; see orvanto-sim --help"));
}

} // namespace sim
