#pragma once

#include "sim/fault.h"
#include "sim/http_message.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace sim {

class EventLog;
class HttpServer;
class SimulatedCamera;
struct AccountConfig;
struct CameraConfig;
struct DecodedFrame;
struct Scenario;
struct ServerConfig;

/// An Axis video server: VAPIX HTTP on the web port, frames on the command port, its cameras.
class AxisServer : public QObject
{
    Q_OBJECT

public:
    AxisServer(const Scenario *scenario, ServerConfig *config, const AccountConfig *account,
        const QList<const CameraConfig *> &cameras, EventLog *log, QObject *parent = nullptr);
    ~AxisServer() override;

    /// Listens at the addresses the server answers at; fills in ephemeral ports.
    bool start(QString *error);
    void setFault(const Fault &fault);

    SimulatedCamera *camera(int number) const { return m_cameras.value(number); }
    const QMap<int, SimulatedCamera *> &cameras() const { return m_cameras; }
    bool ioPortActive(int port) const { return m_ioPorts.value(port); }
    int restartCount() const { return m_restarts; }
    int commandConnectionCount() const { return int(m_commandSockets.size()); }

Q_SIGNALS:
    void cameraChanged(int cameraNumber);

private:
    HttpResponse handleHttp(const HttpRequest &request, QJsonObject &event);
    HttpResponse paramCgi(const HttpRequest &request, QJsonObject &event);
    HttpResponse portCgi(const HttpRequest &request, QJsonObject &event);
    void setIoPort(int port, bool active);
    /// Ends the open command connections, as a closed socket does. Before the listening servers
    /// go: the sockets are their children, and one deleted with its server would report its end
    /// from inside its destructor.
    void endCommandConnections();
    void acceptCommandConnections(QTcpServer *server);
    void readCommands(QTcpSocket *socket);
    void flushCommands(QTcpSocket *socket);
    void apply(const QList<DecodedFrame> &frames);
    /// Why the camera addressed would not act on a well-formed frame, or "" when it would.
    QString refusalOf(const DecodedFrame &frame) const;
    void logFrame(const DecodedFrame &frame, const QString &effect);
    bool listenCommandPort(QString *error);
    QList<QHostAddress> answeringAddresses() const;

    const Scenario *m_scenario;
    ServerConfig *m_config;
    const AccountConfig *m_account;
    EventLog *m_log;
    HttpServer *m_http = nullptr;
    QList<QTcpServer *> m_commandServers;
    QList<QTcpSocket *> m_commandSockets;
    QMap<int, SimulatedCamera *> m_cameras;
    QMap<int, bool> m_ioPorts;
    int m_selectedInput = 0;
    int m_restarts = 0;
};

} // namespace sim
