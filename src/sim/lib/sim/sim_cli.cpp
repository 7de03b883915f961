/*
 * Turns a command line into a running simulator. runCli() parses the options and then goes through
 * chooseScenario(), readPorts() and startSimulator(), any of which can end the program before the
 * next one runs. The exit status is 0 after printing a scenario, 2 for bad input or a file that
 * cannot be opened, and 1 when the simulator does not start. The addresses printed at the end come
 * from the simulator's own scenario, not from the one read here, because starting fills in ports.
 * Errors go to stderr, so they never mix with the JSON or the address list on stdout.
 */
#include "sim/sim_cli.h"

#include "sim/control_endpoint.h"
#include "sim/generated_sites.h"
#include "sim/scenario_json.h"
#include "sim/simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

namespace sim {

namespace {

// A raw string keeps its newlines, so the lines break in --help where they break here.
const char *kDescription =
    R"(Serves on loopback everything the Orvanto+ client talks to: the support site
(sign-in, cameras configuration, pages) over HTTP on 127.0.0.1 and HTTPS on localhost, Axis video
servers (VAPIX HTTP, TCP command port, RTSP) and Pardex controllers (HTTP commands, RTSP). Each
camera server listens on two addresses of 127.0.0.0/8: its "camera_lan" and its "camera_wan".)";

// Restates in prose what the demo and large-site scenarios contain and which fields the scenario
// file has. Nothing checks the text against the code, so a change to a scenario or to the JSON
// format has to be repeated here by hand.
const char *kScenarioHelp = R"(
Demo scenario (--demo): one account, login "demo" (or "demo@orvanto.test"), password
"demo-orvanto"; its camera servers' login is "operateur" / "cam-2468"; the Pardex controller's
login is "admin" / "kt20481937". Cameras: Korvel, TARSEL-R (firmware 5.02), Pellam, Vorel and
VorelRail on one P7304 server (cameras 1 and 2), TESSIL, Grendo, Fennor, FennorIp, Sellic,
Pardex1, a Merrow that answers only at its internet address, a SellicIPHD that answers nowhere,
and a TARSEL-HD whose server reports another MAC address. --print-demo writes it as JSON.

Large site (--cameras N, 1 to 10000): account "site" (or "site@orvanto.test"), password
"site-orvanto", camera servers' login as in the demo. The cameras come in blocks of 20 on 11
servers, lan 127.64.x.y and wan 127.65.x.y: 12 on three 4-camera Axis servers, 3 on Pardex
controllers, and 5 on single-camera Axis servers: one answering only at its lan, one only at its
wan, one reporting another MAC address, one refusing connections, one that never answers.
--print-scenario writes it as JSON.

Scenario file (--scenario FILE), JSON:
{
  "pardexControllerCredentials": {"login": "admin", "password": "kt20481937"},
  "supportSite": {"fault": FAULT},                        optional
  "accounts": [{
    "login": "demo", "email": "demo@orvanto.test",        email optional, also accepted
    "password": "...", "customerId": "1042",
    "camerasCredentials": {"login": "...", "password": "..."},
    "authCookie": {"name": "wordpress_logged_in_x", "value": "..."},
    "servers": [{
      "id": "p7304", "kind": "axis" | "pardex",
      "productNumber": "P7304", "firmwareVersion": "5.10",  axis only
      "mac": "00:40:8C:10:00:04",                  as the configuration gives it
      "reportedMac": "...",                        optional: what the server says instead
      "lan": "127.0.10.4", "wan": "127.0.20.4",    loopback addresses, distinct
      "answersAt": "both" | "lan" | "wan" | "none",
      "webPort": 0, "commandPort": 0, "rtspPort": 0,   0 or absent: ephemeral
      "ioPorts": 4, "fault": FAULT                 optional
      "rtspAuth": "digest" | "basic"               optional: the streams' challenge, digest
    }],
    "cameras": [{
      "title": "Atelier B", "CamType": "VorelRail", "link": "...", "relais": "Poussoir",
      "camera": 2, "server": "p7304",
      "xml": {"mac": "raw text", ...}              optional: text written into the cameras
    }]                                             configuration instead of the server's value
  }]                                               (camera_lan, camera_wan, mac, web_port,
}                                                  commande_port, rtsp_port)
The cameras configuration lists each camera with its server's addresses and actual ports.

)";

/// The command line's options, in the order --help lists them.
struct Options
{
    QCommandLineOption demo{
        QStringLiteral("demo"), QStringLiteral("Serve the built-in demo scenario.")};
    QCommandLineOption printDemo{
        QStringLiteral("print-demo"), QStringLiteral("Print the demo scenario as JSON and exit.")};
    // The value name makes the parser expect a value after the option; options declared without
    // one are plain flags.
    QCommandLineOption cameras{QStringLiteral("cameras"),
        QStringLiteral("Serve a large site of N cameras (see below)."), QStringLiteral("N")};
    // Looked at only in the --cameras branch of chooseScenario(), so it changes nothing when
    // --scenario or --demo picks the scenario.
    QCommandLineOption printScenario{QStringLiteral("print-scenario"),
        QStringLiteral("With --cameras: print that scenario as JSON and exit.")};
    QCommandLineOption scenarioFile{QStringLiteral("scenario"),
        QStringLiteral("Serve the scenario in FILE."), QStringLiteral("FILE")};
    // The default "0" is what the parser returns when the option is absent, so readPort() needs no
    // separate case for a port that was not given. The two other port options work the same way.
    QCommandLineOption supportPort{QStringLiteral("support-port"),
        QStringLiteral("HTTP port of the support site on 127.0.0.1 (default: any)."),
        QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption httpsPort{QStringLiteral("support-https-port"),
        QStringLiteral("HTTPS port of the support site on localhost (default: any)."),
        QStringLiteral("N"), QStringLiteral("0")};
    QCommandLineOption controlPort{QStringLiteral("control-port"),
        QStringLiteral("Port of the control endpoint on 127.0.0.1 (default: any)."),
        QStringLiteral("N"), QStringLiteral("0")};
    // Without it, the simulator writes the certificate to a temporary directory, and
    // printAddresses() shows the path.
    QCommandLineOption caFile{QStringLiteral("ca-file"),
        QStringLiteral("Write the generated CA certificate (PEM) to FILE."),
        QStringLiteral("FILE")};
    QCommandLineOption eventLog{QStringLiteral("event-log"),
        QStringLiteral("Append every event to FILE as JSON lines."), QStringLiteral("FILE")};
    QCommandLineOption noRtsp{QStringLiteral("no-rtsp"), QStringLiteral("Serve no video streams.")};
    QCommandLineOption stampFrames{QStringLiteral("stamp-frames"),
        QStringLiteral("Paint each picture's send time into it, as a strip of 32 black and white "
                       "blocks, to measure a viewer's delay.")};

    // An option must be in this list to be known to the parser: one that is only declared above
    // would be rejected on the command line as unknown.
    QList<QCommandLineOption> all() const
    {
        return {demo, printDemo, cameras, printScenario, scenarioFile, supportPort, httpsPort,
            controlPort, caFile, eventLog, noRtsp, stampFrames};
    }
};

// The ports asked for, not the ones obtained: 0 leaves the choice open, and the real numbers are
// read from the simulator after it has started.
struct Ports
{
    quint16 support = 0;
    quint16 https = 0;
    quint16 control = 0;
};

/// Reads the scenario the options name into `scenario`; returns the exit status when the program
/// ends here instead: it printed a scenario, or there is none to serve.
std::optional<int> chooseScenario(const QCommandLineParser &parser, const Options &options,
    Scenario &scenario, QTextStream &out, QTextStream &err)
{
    // Comes first, so it wins over every option that names a scenario to serve.
    if (parser.isSet(options.printDemo)) {
        out << scenarioToJson(demoScenario());
        return 0;
    }
    // When several scenarios are named, the file wins over --demo and --demo over --cameras:
    // "--scenario a.json --demo" serves a.json.
    if (parser.isSet(options.scenarioFile)) {
        QFile file(parser.value(options.scenarioFile));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "orvanto-sim: " << file.fileName() << ": " << file.errorString() << "\n";
            return 2;
        }
        // The assignment happens only after reading has succeeded, so a ScenarioError leaves the
        // caller's scenario as it was.
        try {
            scenario = scenarioFromJson(file.readAll());
        } catch (const ScenarioError &e) {
            err << "orvanto-sim: " << e.what() << "\n";
            return 2;
        }
    } else if (parser.isSet(options.demo)) {
        scenario = demoScenario();
    } else if (parser.isSet(options.cameras)) {
        bool ok = false;
        const int count = parser.value(options.cameras).toInt(&ok);
        // The number check throws inside the try, so "--cameras abc" and a ScenarioError from
        // largeSiteScenario() share one message format and status 2.
        try {
            if (!ok)
                throw ScenarioError("--cameras takes a number");
            scenario = largeSiteScenario(count);
        } catch (const ScenarioError &e) {
            err << "orvanto-sim: " << e.what() << "\n";
            return 2;
        }
        // Tested after the scenario is built, so a count that was refused gives an error rather
        // than JSON.
        if (parser.isSet(options.printScenario)) {
            out << scenarioToJson(scenario);
            return 0;
        }
    } else {
        // There is no default scenario: starting without one of the three options is a usage
        // error.
        err << "orvanto-sim: give --demo, --cameras N or --scenario FILE (see --help)\n";
        return 2;
    }
    // No status means that `scenario` is filled and the program goes on.
    return std::nullopt;
}

// Stores the option's port in `value`, or prints an error and leaves `value` untouched.
bool readPort(const QCommandLineParser &parser, const QCommandLineOption &option, quint16 *value,
    QTextStream &err)
{
    bool ok = false;
    const uint n = parser.value(option).toUInt(&ok);
    // toUInt() refuses "http", "-1" and an empty value. The upper bound has to be tested before
    // the cast to 16 bits, which would silently turn 70000 into 4464.
    if (!ok || n > 65535) {
        err << "orvanto-sim: --" << option.names().first() << " takes a port number\n";
        return false;
    }
    *value = quint16(n);
    return true;
}

// The && chain stops at the first bad port, so only one error is printed. Ports read before it are
// already stored, which does no harm as the caller then exits.
bool readPorts(
    const QCommandLineParser &parser, const Options &options, Ports &ports, QTextStream &err)
{
    return readPort(parser, options.supportPort, &ports.support, err)
        && readPort(parser, options.httpsPort, &ports.https, err)
        && readPort(parser, options.controlPort, &ports.control, err);
}

/// Sets the simulator up as the options say and starts it; returns the exit status when it fails.
std::optional<int> startSimulator(Simulator &simulator, const QCommandLineParser &parser,
    const Options &options, const Ports &ports, QTextStream &err)
{
    // The settings must all be made before start(), which binds the ports and hands the options to
    // the services it creates.
    simulator.setSupportSitePort(ports.support);
    simulator.setSupportSiteHttpsPort(ports.https);
    // The command line has no switch for the control endpoint: it is on in each run, and only its
    // port can be chosen.
    simulator.setControlEndpointEnabled(true, ports.control);
    simulator.setRtspEnabled(!parser.isSet(options.noRtsp));
    simulator.setFrameStamps(parser.isSet(options.stampFrames));
    if (parser.isSet(options.caFile))
        simulator.setCaCertificateFile(parser.value(options.caFile));
    QString error;
    // Opened before start(), so that the events of the startup itself reach the file. The && keeps
    // setEventLogFile() from being called when no file was named.
    if (parser.isSet(options.eventLog)
        && !simulator.setEventLogFile(parser.value(options.eventLog), &error)) {
        err << "orvanto-sim: " << parser.value(options.eventLog) << ": " << error << "\n";
        return 2;
    }
    // Status 1 sets a failed start, such as a port already in use, apart from the bad options that
    // give 2.
    if (!simulator.start(&error)) {
        err << "orvanto-sim: " << error << "\n";
        return 1;
    }
    return std::nullopt;
}

// The words for the two answersAt flags. The case of both must be tested first, since a server
// that answers everywhere would otherwise be reported as "lan only".
QString reachability(const ServerConfig &server)
{
    return server.answersAtLan && server.answersAtWan ? QStringLiteral("both")
        : server.answersAtLan                         ? QStringLiteral("lan only")
        : server.answersAtWan                         ? QStringLiteral("wan only")
                                                      : QStringLiteral("offline");
}

/// Where everything listens, for a person or a script to connect to.
void printAddresses(const Simulator &simulator, QTextStream &out)
{
    out << "support site:         " << simulator.supportSiteUrl().toString() << "\n"
        << "support site (https): " << simulator.supportSiteHttpsUrl().toString() << "\n"
        << "CA certificate:       " << simulator.caCertificateFile() << "\n"
        << "control endpoint:     " << simulator.controlUrl().toString() << "\n";
    // Reads the simulator's scenario, where start() has replaced the RTSP ports left at 0, so this
    // must run after a successful start.
    for (const AccountConfig &account : simulator.scenario().accounts) {
        out << "account " << account.login << ":\n";
        for (const CameraConfig &camera : account.cameras) {
            const ServerConfig *server = simulator.scenario().server(camera.serverId);
            // Each arg() call fills the lowest numbers still open, so the calls must keep the
            // order of the markers. leftJustified() pads short titles to 20 characters for
            // alignment and leaves longer ones whole.
            out << QStringLiteral(
                "  %1 %2 camera %3 on %4: lan %5 wan %6 (%7) web %8 command %9 rtsp %10\n")
                       .arg(camera.title.leftJustified(20), camera.type.leftJustified(12))
                       .arg(camera.cameraNumber)
                       .arg(server->id, server->lanAddress, server->wanAddress,
                           reachability(*server))
                       .arg(server->webPort)
                       .arg(server->commandPort)
                       .arg(server->rtspPort);
        }
    }
}

} // namespace

int runCli(int argc, char **argv)
{
    // Must exist before the parser runs, as process() takes the arguments from it, and before the
    // simulator, whose timers and sockets need it.
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvanto-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription) + QLatin1Char('\n')
        + QString::fromUtf8(kScenarioHelp) + ControlEndpoint::usage());
    parser.addHelpOption();
    const Options options;
    parser.addOptions(options.all());
    // Ends the process by itself on --help, an unknown option or a missing value, so the code
    // below sees only options that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    Scenario scenario;
    if (const std::optional<int> status = chooseScenario(parser, options, scenario, out, err))
        return *status;
    Ports ports;
    if (!readPorts(parser, options, ports, err))
        return 2;
    // The simulator takes its scenario by value: what it changes later does not show in the local
    // variable.
    Simulator simulator(scenario);
    if (const std::optional<int> status = startSimulator(simulator, parser, options, ports, err))
        return *status;
    printAddresses(simulator, out);
    // The event loop below does not return while the simulator serves, so without this flush a
    // script waiting on a pipe for the addresses would not get them.
    out.flush();
    return app.exec();
}

} // namespace sim
