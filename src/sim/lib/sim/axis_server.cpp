/*
 * Plays one video server: HTTP requests on the web port and camera frames on a TCP command port
 * both act on the same set of simulated cameras. start() opens the web port, then the command
 * port, writes the bound ports back into the config and applies the configured fault last. HTTP
 * requests go through handleHttp(), where the login check guards the CGI paths. Command bytes pass
 * through a decoder kept per connection, then through apply(), which logs every frame and hands
 * the acceptable ones to their camera. setFault() may close and reopen the command port while the
 * server runs.
 */
#include "sim/axis_server.h"

#include "sim/event_log.h"
#include "sim/frame_decoder.h"
#include "sim/http_server.h"
#include "sim/loopback_ports.h"
#include "sim/model_commands.h"
#include "sim/scenario.h"
#include "sim/sim_logging.h"
#include "sim/simulated_camera.h"
#include "sim/support_site.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace sim {

namespace {

// A command connection that goes quiet with half a frame has sent all it will.
constexpr int kPendingFrameMs = 200;
// Name of the dynamic property that ties a command socket to its DecoderHolder; written on accept,
// read by readCommands() and flushCommands().
const char *kDecoderProperty = "orvantoFrameDecoder";

// Decoding state of one command connection. Each socket gets its own, so half a frame from one
// client is never completed with bytes from another. It is a child of the socket and is deleted
// with it.
struct DecoderHolder : QObject
{
    explicit DecoderHolder(const QString &firmware, QObject *parent)
        : QObject(parent)
        , decoder(firmware)
    {
        // Single-shot, and start() on a running timer begins the interval again, so the 200 ms
        // count from the last read that left a frame unfinished.
        timer.setSingleShot(true);
        timer.setInterval(kPendingFrameMs);
    }
    FrameDecoder decoder;
    QTimer timer;
};

} // namespace

AxisServer::AxisServer(const Scenario *scenario, ServerConfig *config, const AccountConfig *account,
    const QList<const CameraConfig *> &cameras, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_config(config)
    , m_account(account)
    , m_log(log)
{
    for (const CameraConfig *c : cameras) {
        auto *camera
            = new SimulatedCamera(c->title, c->type, config->id, c->cameraNumber, false, this);
        m_cameras.insert(c->cameraNumber, camera);
        // Copied so that the lambda holds the plain number and does not depend on the config entry
        // later.
        const int number = c->cameraNumber;
        connect(camera, &SimulatedCamera::changed, this,
            [this, number] { Q_EMIT cameraChanged(number); });
    }
    // Keys run from 0, as in the IOPort.I names of param.cgi: four ports give keys 0 to 3.
    // port.cgi counts the same ports from 1.
    for (int i = 0; i < config->ioPortCount; ++i)
        m_ioPorts.insert(i, false);
    // Lights wired to an output start as the output is.
    for (SimulatedCamera *camera : std::as_const(m_cameras)) {
        if (camera->lightPort(config->productNumber) >= 0)
            camera->setLight(false);
    }
}

// Cuts the connections to this object before aborting. Otherwise abort() would run the
// disconnected handler, which flushes the decoder, writes to the log and removes the socket from
// the very list being walked.
AxisServer::~AxisServer()
{
    for (QTcpSocket *socket : std::as_const(m_commandSockets)) {
        socket->disconnect(this);
        socket->abort();
    }
}

// LAN first, then WAN. The list is empty when the server answers at neither, and callers take that
// to mean that nothing should listen.
QList<QHostAddress> AxisServer::answeringAddresses() const
{
    QList<QHostAddress> addresses;
    if (m_config->answersAtLan)
        addresses.append(QHostAddress(m_config->lanAddress));
    if (m_config->answersAtWan)
        addresses.append(QHostAddress(m_config->wanAddress));
    return addresses;
}

// Returns false with the reason in error when either port cannot be bound. The web port is stored
// before the command port is tried, so it stays in the config even if the second step fails.
bool AxisServer::start(QString *error)
{
    const QList<QHostAddress> addresses = answeringAddresses();
    const QList<QHostAddress> both{
        QHostAddress(m_config->lanAddress), QHostAddress(m_config->wanAddress)};
    m_http = new HttpServer(
        m_config->id, QStringLiteral("web"),
        [this](const HttpRequest &r, QJsonObject &e) { return handleHttp(r, e); }, m_log, this);
    // A server that answers nowhere still starts successfully. It listens on nothing, but ports
    // left at 0 get a number that is free on both addresses, so the config names a definite port
    // all the same.
    if (addresses.isEmpty()) {
        if (m_config->webPort == 0)
            m_config->webPort = freePortOn(both);
        if (m_config->commandPort == 0)
            m_config->commandPort = freePortOn(both);
        return true;
    }
    if (!m_http->listen(addresses, m_config->webPort, error))
        return false;
    m_config->webPort = m_http->port();
    if (!listenCommandPort(error))
        return false;
    // Comes last because it acts on what was just opened: a configured RefuseConnections closes
    // the command port again here.
    setFault(m_config->fault);
    return true;
}

// Rebuilds the command listeners from nothing, one per answering address, all on one port number.
// Used by start() and again by setFault() when a refusal ends. Connections still open are aborted
// first.
bool AxisServer::listenCommandPort(QString *error)
{
    endCommandConnections();
    qDeleteAll(m_commandServers);
    m_commandServers.clear();
    const QList<QHostAddress> addresses = answeringAddresses();
    for (int i = 0; i < addresses.size(); ++i) {
        auto *server = new QTcpServer(this);
        connect(server, &QTcpServer::pendingConnectionAvailable, this,
            [this, server] { acceptCommandConnections(server); });
        m_commandServers.append(server);
    }
    // The port in use is stored back afterwards, so a later reopening asks for the same number and
    // clients find the server where it was.
    quint16 port = m_config->commandPort;
    if (!listenTogether(m_commandServers, addresses, port, error))
        return false;
    m_config->commandPort = port;
    return true;
}

// Puts a fault in force and replaces the one before. Without an HTTP server yet, only the config
// changes, and start() applies the fault once both ports are open.
void AxisServer::setFault(const Fault &fault)
{
    // Read before the HTTP server is given the new fault, which would overwrite the answer.
    const bool wasRefusing = m_http && m_http->fault().kind == Fault::Kind::RefuseConnections;
    m_config->fault = fault;
    if (!m_http)
        return;
    m_http->setFault(fault);
    if (fault.kind == Fault::Kind::RefuseConnections) {
        endCommandConnections();
        qDeleteAll(m_commandServers);
        m_commandServers.clear();
    } else if (wasRefusing && !answeringAddresses().isEmpty()) {
        // Only the step out of RefuseConnections reopens the port. Going from a delay to no fault,
        // say, leaves the listeners and their connections alone. There is no caller to hand an
        // error to, so a failed reopening is logged as a warning.
        QString error;
        if (!listenCommandPort(&error))
            qCWarning(lcAxis, "orvanto-sim: %s: command port: %s", qPrintable(m_config->id),
                qPrintable(error));
    }
    if (fault.kind == Fault::Kind::CloseCommandSocket) {
        for (QTcpSocket *socket : std::as_const(m_commandSockets))
            socket->disconnectFromHost();
    }
}

// Answers one web request and adds to event what the log should show about it. Checks run from the
// outside in: the bare root page, then paths outside /axis-cgi/, then the login, then the single
// CGI. So the root page needs no login, and an unknown path outside /axis-cgi/ gets 404 without a
// challenge.
HttpResponse AxisServer::handleHttp(const HttpRequest &request, QJsonObject &event)
{
    if (request.hasHeader("Cookie"))
        event.insert(
            QStringLiteral("cookie"), describeCookie(*m_scenario, request.header("Cookie")));
    // Only the root without a query counts as the check; "/?a=1" falls through to the 404 below.
    if (request.path == QLatin1String("/") && !request.hasQuery) {
        event.insert(QStringLiteral("check"), true);
        if (request.method != "GET" && request.method != "HEAD")
            return HttpResponse::text(405, "Method not allowed\n");
        return HttpResponse::html(200,
            QStringLiteral("AXIS %1 Video Server").arg(m_config->productNumber),
            QStringLiteral("<p>Live view: /view/view.shtml</p>"));
    }
    if (!request.path.startsWith(QLatin1String("/axis-cgi/")))
        return HttpResponse::html(404, QStringLiteral("404 Not Found"),
            QStringLiteral("<p>The requested URL was not found.</p>"));
    bool valid = false;
    // One call serves two ends: the returned value goes into the event, and valid decides whether
    // the request continues.
    event.insert(QStringLiteral("authorization"),
        checkBasicAuthorization(request.header("Authorization"), m_account->cameraLogin,
            m_account->cameraPassword, &valid));
    if (!valid) {
        HttpResponse r = HttpResponse::html(401, QStringLiteral("401 Unauthorized"),
            QStringLiteral("<p>Authorization required.</p>"));
        // The realm carries the MAC address without separators, in capitals: "00:11:22:aa:bb:cc"
        // gives "AXIS_001122AABBCC". The underscore is named in the pattern because \W does not
        // match it. The edit is made on a copy, as remove() changes the string in place.
        const QString mac
            = QString(m_config->macReported()).remove(QRegularExpression(QStringLiteral("[\\W_]")));
        r.headers.append(
            {"WWW-Authenticate", "Basic realm=\"AXIS_" + mac.toUpper().toLatin1() + "\""});
        return r;
    }
    if (request.path == QLatin1String("/axis-cgi/param.cgi")) {
        if (request.method != "GET") {
            m_log->protocolError(m_config->id,
                QStringLiteral("param.cgi by %1, not GET")
                    .arg(QString::fromLatin1(request.method)));
            return HttpResponse::text(405, "Method not allowed\n");
        }
        return paramCgi(request, event);
    }
    if (request.path == QLatin1String("/axis-cgi/io/port.cgi"))
        return portCgi(request, event);
    if (request.path == QLatin1String("/axis-cgi/admin/restart.cgi")) {
        if (request.method != "POST") {
            m_log->protocolError(m_config->id,
                QStringLiteral("restart.cgi by %1, not POST")
                    .arg(QString::fromLatin1(request.method)));
            return HttpResponse::text(405, "Method not allowed\n");
        }
        ++m_restarts;
        // Written after the increment, so the first restart is logged as 1.
        event.insert(QStringLiteral("restart"), m_restarts);
        // The server reboots: connections drop and the cameras lose power.
        for (QTcpSocket *socket : std::as_const(m_commandSockets))
            socket->disconnectFromHost();
        // The restart reaches connections and cameras only: the listeners stay open, and m_ioPorts
        // keeps its values.
        for (SimulatedCamera *camera : std::as_const(m_cameras))
            camera->powerOff();
        return HttpResponse::html(200, QStringLiteral("Restarting"),
            QStringLiteral("<p>Restarting the video server.</p>"));
    }
    return HttpResponse::html(404, QStringLiteral("404 Not Found"),
        QStringLiteral("<p>The requested URL was not found.</p>"));
}

// Handles action=list for three known groups and action=update for output ports. Errors inside a
// known action come back with status 200 and a line starting with "#", so a client has to read the
// body; only an unknown action gives 400.
HttpResponse AxisServer::paramCgi(const HttpRequest &request, QJsonObject &event)
{
    const QString action = request.queryItem(QStringLiteral("action"));
    event.insert(QStringLiteral("action"), action);
    if (action == QLatin1String("list")) {
        QString group = request.queryItem(QStringLiteral("group"));
        event.insert(QStringLiteral("group"), group);
        const bool rooted = group.startsWith(QLatin1String("root."));
        // From here group has no prefix, so one comparison serves both spellings:
        // "root.Properties.Firmware.Version" and "Properties.Firmware.Version" find the same
        // value. The reply puts "root." back in either case.
        if (rooted)
            group = group.mid(5);
        // The brand group is only listed under its full name.
        if (!rooted && group.startsWith(QLatin1String("Brand."))) {
            m_log->protocolError(
                m_config->id, QStringLiteral("group %1 without \"root.\"").arg(group));
            return HttpResponse::text(200,
                QStringLiteral("# Error: Error -1 getting param in group '%1'\n")
                    .arg(group)
                    .toUtf8());
        }
        QString value;
        if (group == QLatin1String("Brand.ProdNbr"))
            value = m_config->productNumber;
        else if (group == QLatin1String("Properties.Firmware.Version"))
            value = m_config->firmwareVersion;
        else if (group == QLatin1String("Network.eth0.MACAddress"))
            value = m_config->macReported().toUpper();
        else
            return HttpResponse::text(200,
                QStringLiteral("# Error: Error -1 getting param in group '%1'\n")
                    .arg(group)
                    .toUtf8());
        return HttpResponse::text(200, QStringLiteral("root.%1=%2\n").arg(group, value).toUtf8());
    }
    if (action == QLatin1String("update")) {
        static const QRegularExpression re(
            QStringLiteral("^IOPort\\.I([0-9]+)\\.Output\\.Active$"));
        // Pairs are gathered first and applied after the loop, so one bad pair anywhere in the
        // query leaves every port as it was.
        QList<QPair<int, bool>> updates;
        for (const QByteArray &part : request.queryParts()) {
            const qsizetype eq = part.indexOf('=');
            const QString key = QString::fromUtf8(eq < 0 ? part : part.left(eq));
            if (key == QLatin1String("action"))
                continue;
            const QString value = eq < 0 ? QString() : QString::fromUtf8(part.mid(eq + 1));
            const auto m = re.match(key);
            // A key that does not match the pattern becomes port -1 and fails the range check
            // below. With four ports, I0 to I3 pass and I4 is refused.
            const int port = m.hasMatch() ? m.captured(1).toInt() : -1;
            if (port < 0 || port >= m_config->ioPortCount
                || (value != QLatin1String("open") && value != QLatin1String("closed"))) {
                event.insert(QStringLiteral("error"), key + QLatin1Char('=') + value);
                return HttpResponse::text(200,
                    QStringLiteral("# Request failed: Error setting '%1' to '%2'!\n")
                        .arg(key, value)
                        .toUtf8());
            }
            // "open" switches the output on and "closed" switches it off.
            updates.append({port, value == QLatin1String("open")});
        }
        if (updates.isEmpty())
            return HttpResponse::text(200, "# Request failed: no parameter to update\n");
        for (const auto &[port, active] : updates) {
            // insert() replaces an existing key, so when a request sets several ports the event
            // shows the last one.
            event.insert(QStringLiteral("ioPort"), port);
            event.insert(QStringLiteral("active"), active);
            setIoPort(port, active);
        }
        return HttpResponse::text(200, "OK\n");
    }
    return HttpResponse::text(400, "# Error: unknown action\n");
}

// Reports one port as "portN=1" or "portN=0". A request without check gets 400; a check that is no
// number or is out of range gets 200 with an error line.
HttpResponse AxisServer::portCgi(const HttpRequest &request, QJsonObject &event)
{
    bool present = false;
    const QString check = request.queryItem(QStringLiteral("check"), &present);
    if (!present)
        return HttpResponse::text(400, "# Error: unknown request\n");
    bool ok = false;
    const int number = check.toInt(&ok);
    event.insert(QStringLiteral("check"), check);
    if (!ok || number < 1 || number > m_config->ioPortCount)
        return HttpResponse::text(
            200, QStringLiteral("# Error: invalid port '%1'\n").arg(check).toUtf8());
    // Numbers here start at 1 while m_ioPorts starts at 0: after IOPort.I1.Output.Active=open,
    // check=2 reads key 1 and answers "port2=1".
    return HttpResponse::text(200,
        QStringLiteral("port%1=%2\n")
            .arg(number)
            .arg(m_ioPorts.value(number - 1) ? 1 : 0)
            .toUtf8());
}

// Stores the output's state, then switches the lights wired to it. The index operator would add a
// missing key, so the caller must have checked the range, as paramCgi() does.
void AxisServer::setIoPort(int port, bool active)
{
    m_ioPorts[port] = active;
    for (SimulatedCamera *camera : std::as_const(m_cameras)) {
        if (camera->lightPort(m_config->productNumber) == port)
            camera->setLight(active);
    }
    // Announces each camera, whether or not a light of its own hangs on this port.
    for (auto it = m_cameras.begin(); it != m_cameras.end(); ++it)
        Q_EMIT cameraChanged(it.key());
}

void AxisServer::endCommandConnections()
{
    // Each one's end removes it from the list.
    const QList<QTcpSocket *> open = m_commandSockets;
    for (QTcpSocket *socket : open)
        socket->abort();
}

// Takes connections until none is waiting, since one signal may stand for several.
void AxisServer::acceptCommandConnections(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        QJsonObject event{{QStringLiteral("server"), m_config->id},
            {QStringLiteral("event"), QStringLiteral("connected")},
            {QStringLiteral("address"), socket->localAddress().toString()},
            {QStringLiteral("port"), socket->localPort()}};
        // Under this fault a client does get connected, but is cut off at once. The socket never
        // enters m_commandSockets and has no handlers, so the log shows "connected" with the fault
        // and no "closed" after it.
        if (m_config->fault.kind == Fault::Kind::CloseCommandSocket) {
            event.insert(QStringLiteral("fault"), Fault::kindName(m_config->fault.kind));
            m_log->add(QStringLiteral("tcp"), event);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_log->add(QStringLiteral("tcp"), event);
        auto *holder = new DecoderHolder(m_config->firmwareVersion, socket);
        // Stored as a plain QObject pointer, which QVariant can carry without registering the
        // type. The readers cast it back to DecoderHolder.
        socket->setProperty(kDecoderProperty, QVariant::fromValue(static_cast<QObject *>(holder)));
        m_commandSockets.append(socket);
        connect(&holder->timer, &QTimer::timeout, this, [this, socket] { flushCommands(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readCommands(socket); });
        // Flushes first, so a frame cut short by the disconnect is logged ahead of the "closed"
        // event. The socket is deleted later because this runs inside its own signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            flushCommands(socket);
            m_commandSockets.removeOne(socket);
            m_log->add(QStringLiteral("tcp"),
                {{QStringLiteral("server"), m_config->id},
                    {QStringLiteral("event"), QStringLiteral("closed")}});
            socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected may not be signalled again, so they
        // are read now.
        if (socket->bytesAvailable() > 0)
            readCommands(socket);
    }
}

// Feeds whatever has arrived to the connection's decoder and acts on the frames it completes. TCP
// keeps no frame boundaries, so one read may hold several frames or part of one; for a remainder
// the timer is started.
void AxisServer::readCommands(QTcpSocket *socket)
{
    auto *holder
        = static_cast<DecoderHolder *>(socket->property(kDecoderProperty).value<QObject *>());
    if (!holder)
        return;
    const QList<DecodedFrame> frames = holder->decoder.feed(socket->readAll());
    if (holder->decoder.hasPending())
        holder->timer.start();
    else
        holder->timer.stop();
    const Fault fault = m_config->fault;
    if (fault.kind == Fault::Kind::Delay && fault.delayMs > 0) {
        // The lambda owns a copy of the frames and does not touch the socket, so they are applied
        // after the delay even if the client has gone by then.
        QTimer::singleShot(fault.delayMs, this, [this, frames] { apply(frames); });
        return;
    }
    apply(frames);
}

// Stops waiting for the rest of a frame, either because the timer ran out or because the
// connection closed. What the decoder gives up goes through apply() like the rest.
void AxisServer::flushCommands(QTcpSocket *socket)
{
    auto *holder
        = static_cast<DecoderHolder *>(socket->property(kDecoderProperty).value<QObject *>());
    if (holder)
        apply(holder->decoder.flush());
}

// Each frame ends in one of three ways: undecodable or refused frames are logged with a protocol
// error and skipped, and the others are carried out and logged. A bad frame does not stop those
// after it.
void AxisServer::apply(const QList<DecodedFrame> &frames)
{
    for (const DecodedFrame &frame : frames) {
        if (!frame.ok()) {
            logFrame(frame, {});
            m_log->protocolError(m_config->id, frame.error, {{QStringLiteral("hex"), frame.hex()}});
            continue;
        }
        if (const QString refusal = refusalOf(frame); !refusal.isEmpty()) {
            QJsonObject event = frame.toJson();
            event.insert(QStringLiteral("server"), m_config->id);
            event.insert(QStringLiteral("ignored"), refusal);
            m_log->add(QStringLiteral("frame"), event);
            m_log->protocolError(m_config->id, refusal, {{QStringLiteral("hex"), frame.hex()}});
            continue;
        }
        QString effect;
        // Number 0 is not looked up among the cameras. "select" leaves them alone; another command
        // sends "off" to all of them.
        if (frame.cameraNumber == 0) {
            if (frame.command == QLatin1String("select")) {
                m_selectedInput = frame.argument;
            } else {
                m_selectedInput = 0;
                for (SimulatedCamera *camera : std::as_const(m_cameras))
                    camera->apply(QStringLiteral("off"));
            }
        } else if (SimulatedCamera *camera = m_cameras.value(frame.cameraNumber)) {
            // A non-empty effect is the reason the frame did nothing, and logFrame() records it as
            // "ignored". Unlike a refusal, it raises no protocol error.
            effect = camera->apply(frame.command, frame.argument);
        } else {
            effect = QStringLiteral("no camera %1 on this server").arg(frame.cameraNumber);
        }
        logFrame(frame, effect);
    }
}

QString AxisServer::refusalOf(const DecodedFrame &frame) const
{
    // Every pan and tilt frame of the serial heads runs at speed 19.
    if (frame.family == DecodedFrame::Family::Serial && frame.speed >= 0 && frame.speed != 0x19)
        return QStringLiteral("%1 at speed %2, not 19")
            .arg(frame.command, QString::number(frame.speed, 16).toUpper());
    const SimulatedCamera *camera = m_cameras.value(frame.cameraNumber);
    // Not a refusal: apply() handles number 0 and reports an absent camera itself.
    if (!camera)
        return {};
    const QString &type = camera->state().type;
    const bool control = frame.family == DecodedFrame::Family::Control;
    if (!models::speaks(
            type, control ? models::Family::Control : models::Family::Serial, frame.command))
        return QStringLiteral("a %1 takes no %2 in a %3 frame")
            .arg(type, frame.command,
                control ? QStringLiteral("control") : QStringLiteral("serial"));
    return {};
}

// Writes the frame event for frames that were undecodable or carried out; apply() builds the one
// for refused frames itself.
void AxisServer::logFrame(const DecodedFrame &frame, const QString &effect)
{
    QJsonObject event = frame.toJson();
    event.insert(QStringLiteral("server"), m_config->id);
    if (!effect.isEmpty())
        event.insert(QStringLiteral("ignored"), effect);
    m_log->add(QStringLiteral("frame"), event);
}

} // namespace sim
