/*
 * Runs a whole simulated installation from one scenario. start() validates it, creates the
 * certificate authority, then brings up the support site, the camera servers, the RTSP service and
 * the control endpoint, in that order. These services share m_scenario and m_log by pointer, so
 * both must outlive them, and RTSP ports settled at startup are written back into the scenario.
 * Afterwards a camera change travels from its server through cameraChanged() to the stream's
 * overlay, while faults are stored in the scenario and passed on to whichever service is running.
 */
#include "sim/simulator.h"

#include "sim/axis_server.h"
#include "sim/certificate_authority.h"
#include "sim/control_endpoint.h"
#include "sim/event_log.h"
#include "sim/pardex_controller.h"
#include "sim/rtsp_service.h"
#include "sim/scenario_json.h"
#include "sim/support_site.h"

#include "sim/loopback_ports.h"
#include "sim/model_commands.h"

#include <QDir>
#include <QJsonArray>

#include <stdexcept>

namespace sim {

// The log exists from construction, so a log file can be opened and events recorded before
// start().
Simulator::Simulator(Scenario scenario, QObject *parent)
    : QObject(parent)
    , m_scenario(std::move(scenario))
    , m_log(new EventLog(this))
{
    connect(m_log, &EventLog::eventAdded, this, &Simulator::eventLogged);
}

Simulator::~Simulator()
{
    // The servers point into the scenario and write to the log: they go first.
    m_rtsp.reset();
    // Deleted by hand although the servers have this object as parent: QObject would delete its
    // children only after m_scenario, a member, is already destroyed.
    delete m_control;
    qDeleteAll(m_axis);
    qDeleteAll(m_pardex);
    delete m_site;
}

bool Simulator::setEventLogFile(const QString &path, QString *error)
{
    return m_log->openFile(path, error);
}

// Only stores the choice, which start() reads; a call after that neither opens nor closes the
// endpoint.
void Simulator::setControlEndpointEnabled(bool enabled, quint16 port)
{
    m_controlEnabled = enabled;
    m_controlPort = port;
}

// Starts everything once; returns false with the reason in `error` at the first step that fails.
// After a success, another call is refused.
bool Simulator::start(QString *error)
{
    QString localError;
    // Binds to a local string when the caller passes no error pointer, so the code below can write
    // the reason without testing for null.
    QString &err = error ? *error : localError;
    if (m_started) {
        err = QStringLiteral("already started");
        return false;
    }
    // validate() and the certificate generation report failure by throwing; it is turned into a
    // return value here, so callers need only one kind of error handling.
    try {
        m_scenario.validate();
        m_ca = std::make_unique<CertificateAuthority>(CertificateAuthority::generate());
    } catch (const std::exception &e) {
        err = QString::fromUtf8(e.what());
        return false;
    }
    // No file was named, so the certificate goes to the temporary directory. The path is kept in
    // m_caFile, like one set by the caller.
    if (m_caFile.isEmpty()) {
        if (!m_dir.isValid()) {
            err = QStringLiteral("no temporary directory for the CA file");
            return false;
        }
        m_caFile = m_dir.filePath(QStringLiteral("orvanto-sim-ca.pem"));
    }
    if (!m_ca->writeCaFile(m_caFile, &err))
        return false;

    // Comes after the certificate authority, which supplies the TLS configuration for the HTTPS
    // port.
    m_site = new SupportSite(&m_scenario, m_log, this);
    if (!m_site->start(m_supportPort, m_ca->serverConfiguration(), m_supportHttpsPort, &err)) {
        err = QStringLiteral("support site: ") + err;
        return false;
    }
    if (!startServers(&err))
        return false;
    // Started last, when the servers it can act on are already up.
    if (m_controlEnabled) {
        m_control = new ControlEndpoint(this);
        if (!m_control->start(m_controlPort, &err)) {
            err = QStringLiteral("control endpoint: ") + err;
            return false;
        }
    }
    // Set only after every step has succeeded, so a failed start does not count as started.
    m_started = true;
    m_log->add(QStringLiteral("started"),
        {{QStringLiteral("supportSite"), supportSiteUrl().toString()},
            {QStringLiteral("supportSiteHttps"), supportSiteHttpsUrl().toString()}});
    return true;
}

// Works in two passes: the first starts the servers, the second gives their cameras RTSP streams.
// The RTSP service is created in between, as addServer() needs it.
bool Simulator::startServers(QString *error)
{
    for (AccountConfig &account : m_scenario.accounts) {
        // The loops take references because the servers receive the addresses of these very
        // elements, and the second pass writes to them. The account and server lists must
        // therefore not grow or be reordered while the servers live.
        for (ServerConfig &server : account.servers) {
            const QList<const CameraConfig *> cameras = m_scenario.camerasOfServer(server.id);
            QString err;
            bool ok = false;
            if (server.isAxis()) {
                auto *axis = new AxisServer(&m_scenario, &server, &account, cameras, m_log, this);
                // Registered before start(), so the destructor finds the server even when starting
                // it fails.
                m_axis.insert(server.id, axis);
                // The lambda outlives this loop, so it captures its own copy of the id.
                const QString id = server.id;
                connect(axis, &AxisServer::cameraChanged, this,
                    [this, id](int number) { cameraChanged(id, number); });
                ok = axis->start(&err);
            } else {
                // A controller has at most one camera: the first one listed, or null when the
                // scenario gives it none.
                auto *pardex = new PardexController(
                    &m_scenario, &server, &account, cameras.value(0, nullptr), m_log, this);
                m_pardex.insert(server.id, pardex);
                const QString id = server.id;
                // The signal carries no number, since the controller's only camera is always
                // number 1.
                connect(pardex, &PardexController::cameraChanged, this,
                    [this, id] { cameraChanged(id, 1); });
                ok = pardex->start(&err);
            }
            if (!ok) {
                *error = QStringLiteral("server %1: %2").arg(server.id, err);
                return false;
            }
        }
    }
    if (m_rtspEnabled) {
        m_rtsp = std::make_unique<RtspService>();
        m_rtsp->setFrameStamps(m_frameStamps);
        // Connected before the service starts, so no early event is missed. An event with a
        // "protocolError" field is logged twice, once as plain "rtsp" and once as a protocol error
        // with its path and query.
        connect(m_rtsp.get(), &RtspService::event, this, [this](const QJsonObject &e) {
            m_log->add(QStringLiteral("rtsp"), e);
            if (e.contains(QStringLiteral("protocolError")))
                m_log->protocolError(e.value(QStringLiteral("server")).toString(),
                    e.value(QStringLiteral("protocolError")).toString(),
                    {{QStringLiteral("path"), e.value(QStringLiteral("path"))},
                        {QStringLiteral("query"), e.value(QStringLiteral("query"))}});
        });
        if (!m_rtsp->start(error))
            return false;
    }
    for (AccountConfig &account : m_scenario.accounts) {
        for (ServerConfig &server : account.servers) {
            // Streams are offered only at the addresses where the server is meant to answer; a
            // server that answers nowhere ends up with an empty list.
            QList<QHostAddress> addresses;
            if (server.answersAtLan)
                addresses.append(QHostAddress(server.lanAddress));
            if (server.answersAtWan)
                addresses.append(QHostAddress(server.wanAddress));
            // No stream is served here, with RTSP switched off or a server that is offline, yet
            // the scenario still needs a port number to show. A port left at 0 gets one from
            // freePortOn(); a fixed one stays.
            if (!m_rtsp || addresses.isEmpty()) {
                if (server.rtspPort == 0)
                    server.rtspPort = freePortOn(
                        {QHostAddress(server.lanAddress), QHostAddress(server.wanAddress)});
                continue;
            }
            RtspService::StreamServer stream;
            stream.serverId = server.id;
            stream.pardex = !server.isAxis();
            // Axis servers use the login of their account, while all controllers share one login
            // for the whole scenario.
            stream.login = server.isAxis() ? account.cameraLogin : m_scenario.pardexLogin;
            stream.password = server.isAxis() ? account.cameraPassword : m_scenario.pardexPassword;
            for (const CameraConfig *camera : m_scenario.camerasOfServer(server.id)) {
                stream.titles.insert(camera->cameraNumber, camera->title);
                stream.hd.insert(camera->cameraNumber, models::isHd(camera->type));
            }
            stream.multiCamera = server.productNumber == QLatin1String("P7304");
            stream.basicAuth = server.rtspAuth == ServerConfig::RtspAuth::Basic;
            stream.addresses = addresses;
            stream.port = server.rtspPort;
            QString err;
            if (!m_rtsp->addServer(stream, &err)) {
                *error = QStringLiteral("RTSP of %1: %2").arg(server.id, err);
                return false;
            }
            // Copied back so that the scenario shows the port in use where it asked for 0.
            server.rtspPort = stream.port;
            // Faults written in the scenario take effect from the start, but can be passed on only
            // once the service knows the server. A refusal status of 0 means no refusal, so any
            // other kind of fault gives 0.
            m_rtsp->setStalled(server.id, server.fault.kind == Fault::Kind::StallRtsp);
            m_rtsp->setRefusal(
                server.id, server.fault.kind == Fault::Kind::RefuseRtsp ? server.fault.status : 0);
            // Sets the first overlay text. Changes signalled before the RTSP service existed were
            // dropped by cameraChanged(), so the current state is sent now.
            for (const CameraConfig *camera : m_scenario.camerasOfServer(server.id))
                cameraChanged(server.id, camera->cameraNumber);
        }
    }
    return true;
}

QUrl Simulator::supportSiteUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // The port is 0 until start() has created the site.
    url.setPort(m_site ? m_site->httpPort() : 0);
    return url;
}

QUrl Simulator::supportSiteHttpsUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("localhost"));
    url.setPort(m_site ? m_site->httpsPort() : 0);
    return url;
}

QByteArray Simulator::caCertificatePem() const
{
    // Empty until start() has generated the authority.
    return m_ca ? m_ca->caCertificatePem() : QByteArray();
}

QUrl Simulator::controlUrl() const
{
    // Without an endpoint the URL is empty, whereas the support site's URLs keep their host and
    // show port 0.
    if (!m_control)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_control->port());
    return url;
}

QList<QJsonObject> Simulator::events() const
{
    return m_log->events();
}

QList<QJsonObject> Simulator::events(const QString &kind) const
{
    return m_log->events(kind);
}

void Simulator::clearEvents()
{
    m_log->clear();
}

// Can be called before start(): the fault is kept in the scenario, which the site is given when it
// is created.
void Simulator::setSupportSiteFault(const Fault &fault)
{
    m_scenario.supportSiteFault = fault;
    if (m_site)
        m_site->setFault(fault);
    m_log->add(QStringLiteral("fault"),
        {{QStringLiteral("target"), QStringLiteral("support")},
            {QStringLiteral("fault"), fault.toJson()}});
}

Fault Simulator::supportSiteFault() const
{
    return m_scenario.supportSiteFault;
}

void Simulator::setServerFault(const QString &serverId, const Fault &fault)
{
    ServerConfig *server = m_scenario.server(serverId);
    // Thrown before anything is changed or logged, so a wrong id has no side effect.
    if (!server)
        throw std::invalid_argument("unknown server id");
    server->fault = fault;
    // value() gives null for an absent id. startServers() puts a server in just one of the two
    // maps, so at most one of these calls is made, and none before the start.
    if (AxisServer *axis = m_axis.value(serverId))
        axis->setFault(fault);
    if (PardexController *pardex = m_pardex.value(serverId))
        pardex->setFault(fault);
    // Both settings are sent for any fault, so changing from one kind to another, or to none, also
    // lifts the earlier stall or refusal.
    if (m_rtsp) {
        m_rtsp->setStalled(serverId, fault.kind == Fault::Kind::StallRtsp);
        m_rtsp->setRefusal(serverId, fault.kind == Fault::Kind::RefuseRtsp ? fault.status : 0);
    }
    m_log->add(QStringLiteral("fault"),
        {{QStringLiteral("target"), serverId}, {QStringLiteral("fault"), fault.toJson()}});
}

// An unknown id reads as no fault here, while setServerFault() throws for it.
Fault Simulator::serverFault(const QString &serverId) const
{
    const ServerConfig *server = m_scenario.server(serverId);
    return server ? server->fault : Fault{};
}

// The support site's fault is reset, and logged, on each call; servers are touched only if they
// have a fault, which keeps the log free of entries for the others.
void Simulator::clearFaults()
{
    setSupportSiteFault({});
    for (const AccountConfig &a : m_scenario.accounts) {
        for (const ServerConfig &s : a.servers) {
            if (!s.fault.isNone())
                setServerFault(s.id, {});
        }
    }
}

// Returns a copy taken at the time of the call; it is empty before the start, for an unknown
// server and for a camera number the server does not have.
std::optional<CameraSimState> Simulator::cameraState(
    const QString &serverId, int cameraNumber) const
{
    if (const AxisServer *axis = m_axis.value(serverId)) {
        if (const SimulatedCamera *camera = axis->camera(cameraNumber))
            return camera->state();
    }
    if (const PardexController *pardex = m_pardex.value(serverId)) {
        if (pardex->camera() && cameraNumber == 1)
            return pardex->camera()->state();
    }
    return std::nullopt;
}

// Looks the title up in the scenario, then asks by server id and camera number.
std::optional<CameraSimState> Simulator::cameraState(const QString &title) const
{
    const CameraConfig *camera = m_scenario.camera(title);
    if (!camera)
        return std::nullopt;
    return cameraState(camera->serverId, camera->cameraNumber);
}

// Only Axis servers have I/O ports here, so a controller or an unknown id gives false.
bool Simulator::ioPortActive(const QString &serverId, int port) const
{
    const AxisServer *axis = m_axis.value(serverId);
    return axis && axis->ioPortActive(port);
}

int Simulator::restartCount(const QString &serverId) const
{
    if (const AxisServer *axis = m_axis.value(serverId))
        return axis->restartCount();
    if (const PardexController *pardex = m_pardex.value(serverId))
        return pardex->restartCount();
    return 0;
}

// Builds one snapshot of the whole site: servers as an object keyed by id, cameras as an array.
// Cameras without a state, as before the start, are left out.
QJsonObject Simulator::stateJson() const
{
    QJsonArray cameras;
    QJsonObject servers;
    for (const AccountConfig &account : m_scenario.accounts) {
        for (const ServerConfig &server : account.servers) {
            QJsonObject s = serverToJson(server);
            if (const AxisServer *axis = m_axis.value(server.id)) {
                QJsonArray ports;
                for (int i = 0; i < server.ioPortCount; ++i)
                    ports.append(axis->ioPortActive(i));
                // Replaces any value already under this key: where the scenario file writes
                // "ioPorts": 4, the snapshot has four booleans, one for each port's level.
                s.insert(QStringLiteral("ioPorts"), ports);
                s.insert(QStringLiteral("commandConnections"), axis->commandConnectionCount());
            }
            s.insert(QStringLiteral("restarts"), restartCount(server.id));
            servers.insert(server.id, s);
        }
        for (const CameraConfig &camera : account.cameras) {
            if (const auto state = cameraState(camera.serverId, camera.cameraNumber))
                cameras.append(state->toJson());
        }
    }
    return {{QStringLiteral("cameras"), cameras}, {QStringLiteral("servers"), servers}};
}

// Pushes the camera's current text to its stream. It does nothing while there is no RTSP service,
// which covers both --no-rtsp and changes signalled early in startServers().
void Simulator::cameraChanged(const QString &serverId, int cameraNumber)
{
    if (!m_rtsp)
        return;
    if (const auto state = cameraState(serverId, cameraNumber))
        m_rtsp->setOverlayText(serverId, cameraNumber, state->overlayText());
}

} // namespace sim
