/*
 * Runs a simulated support site over one Scenario, which the site receives by pointer and the
 * fault setters edit in place. start() checks the scenario, makes a certificate authority, writes
 * its CA file and only then starts the site; startServers() comes last and here simply succeeds.
 * The camera, port, restart and state queries give fixed empty answers here. Events go to one
 * EventLog that exists from construction, so it can be read, cleared or given a file before
 * start().
 */
#include "simulator.h"

#include "certificate_authority.h"
#include "event_log.h"
#include "rtsp_service.h"
#include "support_site.h"

#include <QDir>
#include <QJsonArray>

#include <stdexcept>

namespace sim {

Simulator::Simulator(Scenario scenario, QObject *parent)
    : QObject(parent)
    , m_scenario(std::move(scenario))
    , m_log(new EventLog(this))
{
    connect(m_log, &EventLog::eventAdded, this, &Simulator::eventLogged);
}

Simulator::~Simulator() = default;

bool Simulator::setEventLogFile(const QString &path, QString *error)
{
    return m_log->openFile(path, error);
}

void Simulator::setControlEndpointEnabled(bool enabled, quint16 port)
{
    m_controlEnabled = enabled;
    m_controlPort = port;
}

bool Simulator::start(QString *error)
{
    QString localError;
    // Binds to the caller's string or to a local one, so the later steps can report a message
    // without testing for null.
    QString &err = error ? *error : localError;
    if (m_started) {
        err = QStringLiteral("already started");
        return false;
    }
    // An invalid scenario or a failed key generation may throw; callers get false and the
    // exception's text instead.
    try {
        m_scenario.validate();
        m_ca = std::make_unique<CertificateAuthority>(CertificateAuthority::generate());
    } catch (const std::exception &e) {
        err = QString::fromUtf8(e.what());
        return false;
    }
    // A path that is already set is kept; only an empty one falls back to the temporary directory.
    if (m_caFile.isEmpty()) {
        if (!m_dir.isValid()) {
            err = QStringLiteral("no temporary directory for the CA file");
            return false;
        }
        m_caFile = m_dir.filePath(QStringLiteral("orvanto-sim-ca.pem"));
    }
    if (!m_ca->writeCaFile(m_caFile, &err))
        return false;

    m_site = new SupportSite(&m_scenario, m_log, this);
    if (!m_site->start(m_supportPort, m_ca->serverConfiguration(), m_supportHttpsPort, &err)) {
        err = QStringLiteral("support site: ") + err;
        return false;
    }
    if (!startServers(&err))
        return false;
    // Set only after every step has succeeded; from then on start() refuses with "already
    // started".
    m_started = true;
    m_log->add(QStringLiteral("started"), {{QStringLiteral("supportSite"), supportSiteUrl().toString()},
                                           {QStringLiteral("supportSiteHttps"), supportSiteHttpsUrl().toString()}});
    return true;
}

bool Simulator::startServers(QString *)
{
    return true;
}

// Until start() has created the site, the port in this URL is 0.
QUrl Simulator::supportSiteUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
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
    return m_ca ? m_ca->caCertificatePem() : QByteArray();
}

QUrl Simulator::controlUrl() const
{
    return {};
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

// The scenario keeps the fault even when no site exists yet; an existing site is told as well.
void Simulator::setSupportSiteFault(const Fault &fault)
{
    m_scenario.supportSiteFault = fault;
    if (m_site)
        m_site->setFault(fault);
    m_log->add(QStringLiteral("fault"), {{QStringLiteral("target"), QStringLiteral("support")},
                                         {QStringLiteral("fault"), fault.toJson()}});
}

Fault Simulator::supportSiteFault() const
{
    return m_scenario.supportSiteFault;
}

// An unknown id throws before anything is changed or logged, whereas serverFault() answers it with
// a default Fault.
void Simulator::setServerFault(const QString &serverId, const Fault &fault)
{
    ServerConfig *server = m_scenario.server(serverId);
    if (!server)
        throw std::invalid_argument("unknown server id");
    server->fault = fault;
    m_log->add(QStringLiteral("fault"), {{QStringLiteral("target"), serverId},
                                         {QStringLiteral("fault"), fault.toJson()}});
}

Fault Simulator::serverFault(const QString &serverId) const
{
    const ServerConfig *server = m_scenario.server(serverId);
    return server ? server->fault : Fault{};
}

// Goes through the setters so that clearing is logged too: with two faulty servers out of five,
// three events are added, one for the support site (even if it had no fault) and one per faulty
// server.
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

std::optional<CameraSimState> Simulator::cameraState(const QString &, int) const
{
    return std::nullopt;
}

// Resolves the title to a server id and camera number, then asks the overload above; an unknown
// title gives nullopt.
std::optional<CameraSimState> Simulator::cameraState(const QString &title) const
{
    const CameraConfig *camera = m_scenario.camera(title);
    if (!camera)
        return std::nullopt;
    return cameraState(camera->serverId, camera->cameraNumber);
}

bool Simulator::ioPortActive(const QString &, int) const
{
    return false;
}

int Simulator::restartCount(const QString &) const
{
    return 0;
}

QJsonObject Simulator::stateJson() const
{
    return {};
}

void Simulator::cameraChanged(const QString &, int) {}

} // namespace sim
