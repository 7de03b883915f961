/*
 * Runs the simulator as a command-line program: parses options, loads a scenario, starts the
 * servers, prints where they are and stays in the event loop. Failures before the servers start,
 * from bad input to an event log that cannot be set up, return 2; a failed start returns 1. Errors
 * go to stderr, so stdout carries just the addresses and the certificate path.
 */
#include "sim_cli.h"

#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>


namespace sim {

namespace {

const char *kHelpText = R"(
orvanto-sim serves, on loopback, everything the Orvanto+ client talks to: the support site
(sign-in, cameras configuration, pages), Axis video servers (VAPIX HTTP, TCP command port,
RTSP) and Pardex controllers (HTTP commands, RTSP).
)";

} // namespace

int runCli(int argc, char **argv)
{
    // Must exist before the parser processes its arguments and before the simulator is built.
    // Being declared first, it is also destroyed last.
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvanto-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kHelpText));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Serve the built-in demo scenario."));
    const QCommandLineOption scenarioFile(QStringLiteral("scenario"), QStringLiteral("Serve the scenario in FILE."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption supportPort(QStringLiteral("support-port"),
                                         QStringLiteral("Plain HTTP port of the support site on 127.0.0.1."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption httpsPort(QStringLiteral("support-https-port"),
                                       QStringLiteral("HTTPS port of the support site on localhost."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Write the generated CA certificate (PEM) to FILE."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption eventLog(QStringLiteral("event-log"),
                                      QStringLiteral("Append every event to FILE as JSON lines."),
                                      QStringLiteral("FILE"));
    parser.addOptions({demo, scenarioFile, supportPort, httpsPort, caFile, eventLog});
    // Handles --help and unknown options by ending the process itself, so the code below sees only
    // options that parsed.
    parser.process(app);

    QTextStream err(stderr);
    Scenario scenario;
    // A scenario file wins when --demo is given as well.
    if (parser.isSet(scenarioFile)) {
        QFile file(parser.value(scenarioFile));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "orvanto-sim: " << file.fileName() << ": " << file.errorString() << "\n";
            return 2;
        }
        try {
            scenario = Scenario::fromJson(file.readAll());
        } catch (const ScenarioError &e) {
            err << "orvanto-sim: " << e.what() << "\n";
            return 2;
        }
    } else if (parser.isSet(demo)) {
        scenario = Scenario::demo();
    } else {
        err << "orvanto-sim: give --demo or --scenario FILE (see --help)\n";
        return 2;
    }

    // Options have to be in place before start(), which reads them when it brings up the servers.
    Simulator simulator(scenario);
    simulator.setSupportSitePort(quint16(parser.value(supportPort).toUInt()));
    simulator.setSupportSiteHttpsPort(quint16(parser.value(httpsPort).toUInt()));
    // Without this option the path stays with the simulator's default, a file in a temporary
    // directory.
    if (parser.isSet(caFile))
        simulator.setCaCertificateFile(parser.value(caFile));
    QString error;
    if (parser.isSet(eventLog) && !simulator.setEventLogFile(parser.value(eventLog), &error)) {
        err << "orvanto-sim: " << parser.value(eventLog) << ": " << error << "\n";
        return 2;
    }
    if (!simulator.start(&error)) {
        err << "orvanto-sim: " << error << "\n";
        return 1;
    }
    QTextStream out(stdout);
    // Read after start() because a port left at 0 is only known once bound; the URLs show the real
    // ones.
    out << "support site: " << simulator.supportSiteUrl().toString() << "\n"
        << "support site (https): " << simulator.supportSiteHttpsUrl().toString() << "\n"
        << "CA certificate: " << simulator.caCertificateFile() << "\n";
    // exec() blocks, and output to a pipe is buffered, so without the flush a script waiting for
    // the addresses would see nothing.
    out.flush();
    return app.exec();
}

} // namespace sim
