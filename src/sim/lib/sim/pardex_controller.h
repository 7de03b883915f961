/*
 * Declares a QObject that owns two HTTP servers and at most one simulated camera, and keeps output
 * levels and a restart count for callers to inspect. The servers exist only after start().
 */
#pragma once

#include "sim/fault.h"
#include "sim/http_message.h"

#include <QJsonObject>
#include <QObject>

namespace sim {

class EventLog;
class HttpServer;
class SimulatedCamera;
struct AccountConfig;
struct CameraConfig;
struct Scenario;
struct ServerConfig;

/// A Pardex controller: commands as HTTP on the command port, MAC query and restart on the web
/// port.
class PardexController : public QObject
{
    Q_OBJECT

public:
    PardexController(const Scenario *scenario, ServerConfig *config, const AccountConfig *account,
        const CameraConfig *camera, EventLog *log, QObject *parent = nullptr);
    ~PardexController() override;

    bool start(QString *error);
    void setFault(const Fault &fault);
    // Null when the controller was built without a camera.
    SimulatedCamera *camera() const { return m_camera; }
    int restartCount() const { return m_restarts; }
    bool outputLevel(int output) const;

Q_SIGNALS:
    void cameraChanged();

private:
    HttpResponse handleWeb(const HttpRequest &request, QJsonObject &event);
    HttpResponse handleCommand(const HttpRequest &request, QJsonObject &event);
    bool authenticated(const HttpRequest &request, QJsonObject &event) const;
    HttpResponse decodeAndApply(const QByteArray &text, QJsonObject &event);

    const Scenario *m_scenario;
    // Not const, because start() writes the ports in use back and setFault() stores the fault.
    ServerConfig *m_config;
    const AccountConfig *m_account;
    EventLog *m_log;
    SimulatedCamera *m_camera = nullptr;
    HttpServer *m_web = nullptr;
    HttpServer *m_command = nullptr;
    // Last level driven, by output number; a missing entry reads as 1.
    QMap<int, int> m_outputs;
    int m_restarts = 0;
};

} // namespace sim
