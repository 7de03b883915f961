/*
 * Plays a camera controller that is driven by HTTP on two ports. start() opens a web and a command
 * server whose requests arrive in handleWeb() and handleCommand(). Both look for the login in a
 * header named Authenticate before they act on a POST, and the command port then hands the body to
 * decodeAndApply(), which turns the text into a named command for the simulated camera. Along the
 * way each handler fills an event object for its caller, and decoded frames also go to the event
 * log. The config is shared state: ports and fault are written back into it.
 */
#include "sim/pardex_controller.h"

#include "sim/event_log.h"
#include "sim/frame_decoder.h"
#include "sim/http_server.h"
#include "sim/loopback_ports.h"
#include "sim/scenario.h"
#include "sim/simulated_camera.h"
#include "sim/support_site.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Carries the Basic challenge that HTTP expects with a 401. Both ports answer with it, whichever
// header the login was looked for in.
HttpResponse unauthorized()
{
    HttpResponse r = HttpResponse::text(401, "401 Unauthorized\n");
    r.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Pardex\"")});
    return r;
}

} // namespace

// The scenario, config, account and log are kept as plain pointers and not deleted here, so they
// must outlive the controller. The camera config is read only during construction and may be null;
// m_camera then stays null and later code has to check for it.
PardexController::PardexController(const Scenario *scenario, ServerConfig *config,
    const AccountConfig *account, const CameraConfig *camera, EventLog *log, QObject *parent)
    : QObject(parent)
    , m_scenario(scenario)
    , m_config(config)
    , m_account(account)
    , m_log(log)
{
    if (camera) {
        m_camera = new SimulatedCamera(camera->title, camera->type, config->id, 1, true, this);
        connect(m_camera, &SimulatedCamera::changed, this, &PardexController::cameraChanged);
    }
}

PardexController::~PardexController() = default;

// Builds both servers first, then listens on the addresses the config says the controller answers
// at. On failure it returns false, with the error text left to the server's listen().
bool PardexController::start(QString *error)
{
    QList<QHostAddress> addresses;
    if (m_config->answersAtLan)
        addresses.append(QHostAddress(m_config->lanAddress));
    if (m_config->answersAtWan)
        addresses.append(QHostAddress(m_config->wanAddress));
    m_web = new HttpServer(
        m_config->id, QStringLiteral("web"),
        [this](const HttpRequest &r, QJsonObject &e) { return handleWeb(r, e); }, m_log, this);
    m_command = new HttpServer(
        m_config->id, QStringLiteral("command"),
        [this](const HttpRequest &r, QJsonObject &e) { return handleCommand(r, e); }, m_log, this);
    // A controller that answers nowhere still counts as started: nothing listens, but ports left
    // at 0 are filled in, so the config names a port that is free on both addresses and
    // connections to it find nobody.
    if (addresses.isEmpty()) {
        const QList<QHostAddress> both{
            QHostAddress(m_config->lanAddress), QHostAddress(m_config->wanAddress)};
        if (m_config->webPort == 0)
            m_config->webPort = freePortOn(both);
        if (m_config->commandPort == 0)
            m_config->commandPort = freePortOn(both);
        return true;
    }
    if (!m_web->listen(addresses, m_config->webPort, error))
        return false;
    // The config may have asked for port 0, so the port the server really holds is stored for
    // whoever reads the config next.
    m_config->webPort = m_web->port();
    if (!m_command->listen(addresses, m_config->commandPort, error))
        return false;
    m_config->commandPort = m_command->port();
    // The servers did not exist when the config was filled in, so its fault is handed to them now.
    setFault(m_config->fault);
    return true;
}

// May be called before start(): the fault then rests in the config alone, and start() passes it on
// once both ports listen.
void PardexController::setFault(const Fault &fault)
{
    m_config->fault = fault;
    if (m_web)
        m_web->setFault(fault);
    if (m_command)
        m_command->setFault(fault);
}

// An output that was never driven reads as level 1. For the active-low light on output 0 that
// means off, so a fresh controller reports its light as off.
bool PardexController::outputLevel(int output) const
{
    return m_outputs.value(output, 1) != 0;
}

// The login counts only in a header called Authenticate. A standard Authorization header is noted
// in the event but does not let the request in.
bool PardexController::authenticated(const HttpRequest &request, QJsonObject &event) const
{
    bool valid = false;
    event.insert(QStringLiteral("authenticate"),
        checkBasicAuthorization(request.header("Authenticate"), m_scenario->pardexLogin,
            m_scenario->pardexPassword, &valid));
    if (request.hasHeader("Authorization"))
        event.insert(QStringLiteral("authorizationHeaderPresent"), true);
    return valid;
}

// Checks run from path to method to login to body, so a wrong path gives 404 even without a login.
// The MAC query and the restart use different credentials: GET takes the camera login in
// Authorization, POST the scenario's Pardex login in Authenticate.
HttpResponse PardexController::handleWeb(const HttpRequest &request, QJsonObject &event)
{
    if (request.hasHeader("Cookie"))
        event.insert(
            QStringLiteral("cookie"), describeCookie(*m_scenario, request.header("Cookie")));
    // The bare root page needs no login. With a query it falls through to the 404 below.
    if (request.path == QLatin1String("/") && !request.hasQuery) {
        event.insert(QStringLiteral("check"), true);
        return HttpResponse::html(
            200, QStringLiteral("Pardex controller"), QStringLiteral("<p>Pardex controller.</p>"));
    }
    if (request.path != QLatin1String("/act/p"))
        return HttpResponse::text(404, "Not found\n");
    if (request.method == "GET") {
        if (request.query != "g&NETWORK.MacAddr")
            return HttpResponse::text(400, "Unknown query\n");
        bool valid = false;
        event.insert(QStringLiteral("authorization"),
            checkBasicAuthorization(request.header("Authorization"), m_account->cameraLogin,
                m_account->cameraPassword, &valid));
        if (!valid)
            return unauthorized();
        return HttpResponse::text(
            200, "NETWORK.MacAddr=" + m_config->macReported().toLower().toLatin1() + "\n");
    }
    if (request.method != "POST")
        return HttpResponse::text(405, "Method not allowed\n");
    // Recorded before the login check, so the event shows the body of a refused request too.
    event.insert(QStringLiteral("body"), QString::fromUtf8(request.body));
    if (!authenticated(request, event))
        return unauthorized();
    if (request.body != "b") {
        const QString why = QStringLiteral("the web port only takes the restart");
        event.insert(QStringLiteral("error"), why);
        m_log->protocolError(
            m_config->id, why, {{QStringLiteral("text"), QString::fromUtf8(request.body)}});
        return HttpResponse::text(400, "Unknown command\n");
    }
    // Counted even when there is no camera to switch off, so restartCount() reflects accepted
    // requests.
    ++m_restarts;
    event.insert(QStringLiteral("restart"), m_restarts);
    if (m_camera)
        m_camera->powerOff();
    return HttpResponse::text(200, "OK\n");
}

HttpResponse PardexController::handleCommand(const HttpRequest &request, QJsonObject &event)
{
    if (request.path != QLatin1String("/act/p") || request.hasQuery)
        return HttpResponse::text(404, "Not found\n");
    if (request.method != "POST")
        return HttpResponse::text(405, "Method not allowed\n");
    event.insert(QStringLiteral("body"), QString::fromUtf8(request.body));
    event.insert(
        QStringLiteral("contentType"), QString::fromLatin1(request.header("Content-Type")));
    if (!authenticated(request, event))
        return unauthorized();
    return decodeAndApply(request.body, event);
}

// Matches the text against three forms: rail frame, serial frame, output level. Each branch either
// refuses or leaves a command name, and the shared tail applies it and logs the frame.
HttpResponse PardexController::decodeAndApply(const QByteArray &body, QJsonObject &event)
{
    const QString text = QString::fromUtf8(body);
    QJsonObject frame{{QStringLiteral("server"), m_config->id}, {QStringLiteral("text"), text}};
    // Ends a branch with a 400 and records the reason in the frame, the event and the protocol
    // errors. It captures by reference, so whatever was already put in the frame, such as the hex
    // bytes, is logged with the refusal.
    const auto refuse = [&](const QString &why) {
        frame.insert(QStringLiteral("ok"), false);
        frame.insert(QStringLiteral("error"), why);
        event.insert(QStringLiteral("error"), why);
        m_log->add(QStringLiteral("frame"), frame);
        m_log->protocolError(m_config->id, why, {{QStringLiteral("text"), text}});
        return HttpResponse::text(400, "Unknown command\n");
    };
    // The controller reads its hexadecimal in lower case only.
    const auto lowerCase = [](const QString &hex) { return hex == hex.toLower(); };
    QString command;
    // -1 stands for no argument; the tail leaves it out of the frame but still passes it to
    // apply().
    int argument = -1;

    // Fourteen hex digits make exactly 7 bytes, which is why the fixed indexes below need no
    // length check. For example p&ff0102ff440403 gives FF 01 02 FF 44 04 03, and byte 4, 0x44,
    // means forward.
    static const QRegularExpression rail(QStringLiteral("^p&([0-9a-fA-F]{14})$"));
    static const QRegularExpression serial(
        QStringLiteral("^z&baud=([0-9]+n81)&cmd=0x([0-9a-fA-F]{14})$"));
    static const QRegularExpression output(QStringLiteral("^i&num&([0-9]+)&level&([0-9]+)$"));
    if (const auto m = rail.match(text); m.hasMatch()) {
        const QByteArray bytes = QByteArray::fromHex(m.captured(1).toLatin1());
        frame.insert(QStringLiteral("hex"), QString::fromLatin1(bytes.toHex(' ').toUpper()));
        // The pattern accepts both cases on purpose, so that upper case gets its own error instead
        // of "unknown command text".
        if (!lowerCase(m.captured(1)))
            return refuse(QStringLiteral("upper-case hexadecimal"));
        if (!bytes.startsWith(QByteArray("\xFF\x01\x02\xFF", 4))
            || !bytes.endsWith(QByteArray("\x04\x03", 2)))
            return refuse(QStringLiteral("not a rail frame"));
        switch (quint8(bytes.at(4))) {
        case 0x42:
            command = QStringLiteral("backward");
            break;
        case 0x44:
            command = QStringLiteral("forward");
            break;
        case 0x45:
            command = QStringLiteral("stop");
            break;
        default:
            return refuse(QStringLiteral("unknown rail command"));
        }
    } else if (const auto m = serial.match(text); m.hasMatch()) {
        const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
        frame.insert(QStringLiteral("hex"), QString::fromLatin1(bytes.toHex(' ').toUpper()));
        frame.insert(QStringLiteral("baud"), m.captured(1));
        if (!lowerCase(m.captured(2)))
            return refuse(QStringLiteral("upper-case hexadecimal"));
        if (quint8(bytes.at(0)) != 0xFF)
            return refuse(QStringLiteral("serial frame without FF"));
        // The controller passes frames on as they are; the head takes them without the sum.
        const DecodedFrame decoded = FrameDecoder::decodeSerial(bytes, false, true);
        if (!decoded.ok())
            return refuse(decoded.error);
        if (decoded.cameraNumber != 1)
            return refuse(QStringLiteral("the head answers at address 01 only"));
        // A negative speed means the frame carries none, so only frames with a speed are held to
        // 0x67.
        if (decoded.speed >= 0 && decoded.speed != 0x67)
            return refuse(QStringLiteral("%1 at speed %2, not 67")
                              .arg(decoded.command, QString::number(decoded.speed, 16)));
        // Preset commands need 9600 baud and the other serial commands 19200, so the rate can be
        // judged only after decoding.
        const bool preset = decoded.command == QLatin1String("goToPreset")
            || decoded.command == QLatin1String("setPreset");
        const QString wanted = preset ? QStringLiteral("9600n81") : QStringLiteral("19200n81");
        // Unlike a refusal this answers 200, since the controller has passed the frame on; the
        // command never reaches the camera, and only the log shows the error.
        if (m.captured(1) != wanted) {
            // The wrong line speed turns the frame into noise for the head.
            frame.insert(QStringLiteral("ok"), false);
            const QString why = QStringLiteral("%1 needs %2").arg(decoded.command, wanted);
            frame.insert(QStringLiteral("error"), why);
            m_log->add(QStringLiteral("frame"), frame);
            m_log->protocolError(m_config->id, why, {{QStringLiteral("text"), text}});
            return HttpResponse::text(200, "OK\n");
        }
        command = decoded.command;
        argument = decoded.argument;
        // The sum of bytes 1 to 5, cut to 8 bits, is compared with byte 6: 01 00 08 00 67 add up
        // to 70. A mismatch is recorded here and does not stop the command.
        frame.insert(QStringLiteral("checksumOk"),
            quint8(bytes.at(6))
                == quint8(bytes.at(1) + bytes.at(2) + bytes.at(3) + bytes.at(4) + bytes.at(5)));
    } else if (const auto m = output.match(text); m.hasMatch()) {
        // The light is output 0, driven at level 0 or 1; the controller knows no other text.
        if (m.captured(1) != QLatin1String("0")
            || (m.captured(2) != QLatin1String("0") && m.captured(2) != QLatin1String("1")))
            return refuse(QStringLiteral("unknown output or level"));
        const int number = m.captured(1).toInt();
        const int level = m.captured(2).toInt();
        // Kept apart from the camera, so outputLevel() works without one. Text i&num&0&level&0
        // stores 0 and becomes lightOn.
        m_outputs[number] = level;
        frame.insert(QStringLiteral("output"), number);
        frame.insert(QStringLiteral("level"), level);
        // The light's relay is active low.
        command = level == 0 ? QStringLiteral("lightOn") : QStringLiteral("lightOff");
    } else {
        return refuse(text == QLatin1String("b")
                ? QStringLiteral("the restart goes to the web port")
                : QStringLiteral("unknown command text"));
    }
    frame.insert(QStringLiteral("ok"), true);
    frame.insert(QStringLiteral("command"), command);
    if (argument >= 0)
        frame.insert(QStringLiteral("argument"), argument);
    event.insert(QStringLiteral("command"), command);
    // A non-empty result says why the command had no effect. The client still gets 200, so an
    // ignored command can be told only from the frame's "ignored" entry.
    const QString effect
        = m_camera ? m_camera->apply(command, argument) : QStringLiteral("no camera");
    if (!effect.isEmpty())
        frame.insert(QStringLiteral("ignored"), effect);
    m_log->add(QStringLiteral("frame"), frame);
    return HttpResponse::text(200, "OK\n");
}

} // namespace sim
