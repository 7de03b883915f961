/*
 * Accepts connections on several addresses, parses their requests, passes each to the handler and
 * writes the answer, altered by the current fault if it applies. Data flows from accept to
 * readFrom, dispatch and send, with one Connection record per socket holding unread bytes and
 * progress flags. A connection handles one request at a time, so answers leave in the order of the
 * requests. Everything runs through signals and timers on the event loop, so a delayed step must
 * first check that its Connection still exists.
 */
#include "sim/http_server.h"

#include "sim/event_log.h"
#include "sim/loopback_ports.h"
#include "sim/sim_logging.h"

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace sim {

// Owned through m_connections and deleted either when the socket disconnects or in
// dropConnections. `busy` is set from dispatch until send and holds back further parsing;
// `closing` is set once an answer ends the connection, and later bytes are not parsed.
struct HttpServer::Connection
{
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false;
    bool closing = false;
};

HttpServer::HttpServer(
    QString serverId, QString role, Handler handler, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_serverId(std::move(serverId))
    , m_role(std::move(role))
    , m_handler(std::move(handler))
    , m_log(log)
{
}

HttpServer::~HttpServer()
{
    close();
}

// Takes effect when listening sockets are next created, so it has to be called before listen().
void HttpServer::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
}

QString HttpServer::scheme() const
{
    return m_ssl ? QStringLiteral("https") : QStringLiteral("http");
}

bool HttpServer::listen(const QList<QHostAddress> &addresses, quint16 port, QString *error)
{
    m_addresses = addresses;
    m_port = port;
    return relisten(error);
}

// Builds one server per address from the stored settings. m_port is passed by reference: after a
// first call with 0 it holds the port that was picked, so listening again later uses the same one.
bool HttpServer::relisten(QString *error)
{
    dropConnections();
    qDeleteAll(m_servers);
    m_servers.clear();
    for (int i = 0; i < m_addresses.size(); ++i) {
        QTcpServer *server = nullptr;
        if (m_ssl) {
            auto *ssl = new QSslServer(this);
            ssl->setSslConfiguration(*m_ssl);
            ssl->setHandshakeTimeout(5000);
            server = ssl;
        } else {
            server = new QTcpServer(this);
        }
        // This signal comes once the connection is in the queue that accept() empties;
        // newConnection does not promise that.
        connect(server, &QTcpServer::pendingConnectionAvailable, this,
            [this, server] { accept(server); });
        m_servers.append(server);
    }
    return listenTogether(m_servers, m_addresses, m_port, error);
}

void HttpServer::close()
{
    dropConnections();
    qDeleteAll(m_servers);
    m_servers.clear();
}

void HttpServer::dropConnections()
{
    for (Connection *c : std::as_const(m_connections)) {
        if (c->socket) {
            // abort() emits disconnected, whose handler removes the record from m_connections and
            // deletes it. Unhooking first keeps the list unchanged during this loop and avoids a
            // second delete.
            c->socket->disconnect(this);
            c->socket->abort();
            c->socket->deleteLater();
        }
        delete c;
    }
    m_connections.clear();
}

// Only a change into or out of RefuseConnections touches the sockets; other faults are just stored
// and read by dispatch. Refusing removes the listeners, so the system itself turns clients away.
void HttpServer::setFault(const Fault &fault)
{
    const bool wasRefusing = m_fault.kind == Fault::Kind::RefuseConnections;
    m_fault = fault;
    const bool refusing = m_fault.kind == Fault::Kind::RefuseConnections;
    if (refusing && !wasRefusing) {
        dropConnections();
        qDeleteAll(m_servers);
        m_servers.clear();
    } else if (!refusing && wasRefusing && !m_addresses.isEmpty()) {
        QString error;
        if (!relisten(&error))
            qCWarning(lcHttp, "orvanto-sim: %s cannot listen again: %s", qPrintable(m_serverId),
                qPrintable(error));
    }
}

void HttpServer::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        auto *connection = new Connection;
        connection->socket = socket;
        m_connections.append(connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            m_connections.removeOne(connection);
            if (connection->socket)
                connection->socket->deleteLater();
            delete connection;
        });
        // Data may have arrived before readyRead was connected, and no signal would announce it
        // again.
        if (socket->bytesAvailable() > 0)
            readFrom(connection);
    }
}

void HttpServer::readFrom(Connection *connection)
{
    if (!connection->socket)
        return;
    connection->buffer += connection->socket->readAll();
    // One read can hold several requests. The loop goes on while each is answered at once, and
    // stops when dispatch leaves the connection busy for a delayed or withheld answer; the rest
    // waits in the buffer.
    while (!connection->busy && !connection->closing) {
        HttpRequest request;
        switch (parseRequest(connection->buffer, request)) {
        case ParseResult::Incomplete:
            return;
        case ParseResult::Malformed:
            send(connection, HttpResponse::text(400, "Bad request\n"), true);
            return;
        case ParseResult::TooLarge:
            send(connection, HttpResponse::text(413, "Too large\n"), true);
            return;
        case ParseResult::Complete:
            request.localAddress = connection->socket->localAddress();
            request.localPort = connection->socket->localPort();
            dispatch(connection, std::move(request));
            break;
        }
    }
}

void HttpServer::dispatch(Connection *connection, HttpRequest request)
{
    connection->busy = true;
    QJsonObject event{
        {QStringLiteral("server"), m_serverId},
        {QStringLiteral("role"), m_role},
        {QStringLiteral("scheme"), scheme()},
        {QStringLiteral("address"), request.localAddress.toString()},
        {QStringLiteral("port"), request.localPort},
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("query"), QString::fromUtf8(request.query)},
    };
    // The handler runs even when a fault applies, so the effects of the request take place and
    // only the answer changes.
    HttpResponse response = m_handler(request, event);
    const Fault fault = m_fault;
    const bool applies = fault.appliesTo(QString::fromUtf8(request.target));
    if (applies)
        event.insert(QStringLiteral("fault"), Fault::kindName(fault.kind));
    // The handler's body is kept unless the fault brings its own, and its content type and headers
    // stay in both this case and the next.
    if (applies && fault.kind == Fault::Kind::Status) {
        response.status = fault.status;
        if (!fault.body.isEmpty())
            response.body = fault.body;
    } else if (applies && fault.kind == Fault::Kind::MalformedBody) {
        response.status = 200;
        response.body = fault.body.isEmpty()
            ? QByteArray("{\"success\": tru<br />\n<b>Fatal error</b>")
            : fault.body;
    }
    // The event is logged without a status. `busy` stays set, so the connection remains open but
    // silent and later requests on it are not parsed.
    const bool never = applies && fault.kind == Fault::Kind::NeverAnswer;
    if (!never)
        event.insert(QStringLiteral("status"), response.status);
    if (m_log)
        m_log->add(QStringLiteral("http"), event);
    if (never)
        return;
    const bool close = request.header("Connection").toLower() == "close";
    if (applies && fault.kind == Fault::Kind::Delay && fault.delayMs > 0) {
        // The client may leave, or the connections may be dropped, during the wait. Both checks
        // come before the Connection pointer is used, since it may have been deleted by then.
        QPointer<QTcpSocket> socket = connection->socket;
        QTimer::singleShot(fault.delayMs, this, [this, connection, socket, response, close] {
            if (socket && m_connections.contains(connection))
                send(connection, response, close);
        });
        return;
    }
    send(connection, response, close);
}

void HttpServer::send(Connection *connection, const HttpResponse &response, bool close)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    out += "Server: orvanto-sim\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // Computed from the final body, so an answer changed by a fault is still framed correctly.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    connection->busy = false;
    if (close) {
        connection->closing = true;
        socket->disconnectFromHost();
        return;
    }
    // After a delayed answer no readFrom loop is running, and bytes that arrived meanwhile raise
    // no new signal. This call picks them up from the event loop, once the record is known to
    // still exist.
    if (!connection->buffer.isEmpty())
        QTimer::singleShot(0, this, [this, connection] {
            if (m_connections.contains(connection))
                readFrom(connection);
        });
}

} // namespace sim
