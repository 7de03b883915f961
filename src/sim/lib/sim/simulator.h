#pragma once

#include "sim/fault.h"
#include "sim/scenario.h"
#include "sim/simulated_camera.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace sim {

class AxisServer;
class CertificateAuthority;
class ControlEndpoint;
class EventLog;
class PardexController;
class RtspService;
class SupportSite;

/// The whole site on loopback: support site, camera servers, their streams, and the event log.
/// Lives on the thread that creates it; RTSP runs on a thread of its own.
class Simulator : public QObject
{
    Q_OBJECT

public:
    explicit Simulator(Scenario scenario, QObject *parent = nullptr);
    ~Simulator() override;

    // Options, before start().
    void setSupportSitePort(quint16 port) { m_supportPort = port; }
    void setSupportSiteHttpsPort(quint16 port) { m_supportHttpsPort = port; }
    /// Where to write the CA's PEM; by default a file in a temporary directory.
    void setCaCertificateFile(const QString &path) { m_caFile = path; }
    bool setEventLogFile(const QString &path, QString *error = nullptr);
    /// Streams cost CPU; tests that need none may leave GStreamer alone.
    void setRtspEnabled(bool enabled) { m_rtspEnabled = enabled; }
    /// Streams carry each picture's send time in the picture (frame_stamp.h).
    void setFrameStamps(bool enabled) { m_frameStamps = enabled; }
    /// A loopback HTTP endpoint to read events and set faults at run time (0: ephemeral).
    void setControlEndpointEnabled(bool enabled, quint16 port = 0);

    /// Starts every server on its loopback addresses; ports left at 0 become ephemeral.
    bool start(QString *error = nullptr);

    QUrl supportSiteUrl() const; // http://127.0.0.1:PORT
    QUrl supportSiteHttpsUrl() const; // https://localhost:PORT
    QString caCertificateFile() const { return m_caFile; }
    QByteArray caCertificatePem() const;
    QUrl controlUrl() const;
    /// The scenario with every port as actually bound.
    const Scenario &scenario() const { return m_scenario; }

    QList<QJsonObject> events() const;
    QList<QJsonObject> events(const QString &kind) const;
    void clearEvents();
    EventLog *eventLog() const { return m_log; }

    void setSupportSiteFault(const Fault &fault);
    Fault supportSiteFault() const;
    /// Throws std::invalid_argument for an unknown server id.
    void setServerFault(const QString &serverId, const Fault &fault);
    Fault serverFault(const QString &serverId) const;
    void clearFaults();

    /// The simulated camera behind a server, by server and camera number, or by title (the first
    /// of that title).
    std::optional<CameraSimState> cameraState(const QString &serverId, int cameraNumber) const;
    std::optional<CameraSimState> cameraState(const QString &title) const;
    /// The output of a server's I/O port n (counted from 0).
    bool ioPortActive(const QString &serverId, int port) const;
    int restartCount(const QString &serverId) const;
    QJsonObject stateJson() const;

Q_SIGNALS:
    void eventLogged(const QJsonObject &event);

private:
    bool startServers(QString *error);
    void cameraChanged(const QString &serverId, int cameraNumber);

    Scenario m_scenario;
    EventLog *m_log;
    SupportSite *m_site = nullptr;
    std::unique_ptr<CertificateAuthority> m_ca;
    QTemporaryDir m_dir;
    QString m_caFile;
    quint16 m_supportPort = 0;
    quint16 m_supportHttpsPort = 0;
    bool m_rtspEnabled = true;
    bool m_frameStamps = false;
    bool m_controlEnabled = false;
    quint16 m_controlPort = 0;
    QMap<QString, AxisServer *> m_axis;
    QMap<QString, PardexController *> m_pardex;
    std::unique_ptr<RtspService> m_rtsp;
    ControlEndpoint *m_control = nullptr;
    bool m_started = false;
};

} // namespace sim
