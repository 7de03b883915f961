#pragma once

#include "sim/fault.h"
#include "sim/http_message.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslConfiguration>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace sim {

class EventLog;

/// A small HTTP/1.1 server on given loopback addresses, one port for all, with faults.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    /// Answers one request and adds what matters about it to `event`.
    using Handler = std::function<HttpResponse(const HttpRequest &request, QJsonObject &event)>;

    HttpServer(
        QString serverId, QString role, Handler handler, EventLog *log, QObject *parent = nullptr);
    ~HttpServer() override;

    void setSslConfiguration(const QSslConfiguration &configuration);
    /// Listens on every address with one port (0: an ephemeral port free on all of them).
    bool listen(const QList<QHostAddress> &addresses, quint16 port, QString *error);
    quint16 port() const { return m_port; }
    QString scheme() const;
    void close();

    void setFault(const Fault &fault);
    const Fault &fault() const { return m_fault; }

private:
    struct Connection;

    void accept(QTcpServer *server);
    /// Closes every open connection. Before the listening servers go: the sockets are their
    /// children, and one deleted with its server reports its end from inside its destructor.
    void dropConnections();
    void readFrom(Connection *connection);
    void dispatch(Connection *connection, HttpRequest request);
    void send(Connection *connection, const HttpResponse &response, bool close);
    bool relisten(QString *error);

    QString m_serverId;
    QString m_role;
    Handler m_handler;
    EventLog *m_log;
    std::optional<QSslConfiguration> m_ssl;
    QList<QHostAddress> m_addresses;
    QList<QTcpServer *> m_servers;
    QList<Connection *> m_connections;
    quint16 m_port = 0;
    Fault m_fault;
};

} // namespace sim
