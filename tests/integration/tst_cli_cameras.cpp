// orvanto-cli's camera commands (cameras, status, control, url) through the real executable,
// against the simulator's demo site.
#include "support/cli_process.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"

#include <QScopeGuard>

#include <nlohmann/json.hpp>

#include <csignal>
#include <memory>

using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(Json)

namespace {

QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

const Json *findTitled(const Json &list, const QString &title)
{
    for (const Json &entry : list) {
        if (entry.at("title") == title.toStdString())
            return &entry;
    }
    return nullptr;
}

} // namespace

class TestCliCameras : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::Simulator> m_sim;
    CliRunner m_cli;
    const sim::AccountConfig *m_account = nullptr;

    Json runJson(const QStringList &arguments)
    {
        const CliResult result = m_cli.run(arguments);
        if (result.exitCode != 0)
            qWarning().noquote() << describe(result);
        return Json::parse(result.out.toStdString(), nullptr, false);
    }

    int framesTo(const QString &serverId) const
    {
        int count = 0;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("frame")))
            count += event.value(QStringLiteral("server")).toString() == serverId;
        return count;
    }

    /// The commands a camera of a server received, with their times, in order.
    QList<std::pair<QString, double>> commandsTo(const QString &serverId, int camera = 1) const
    {
        QList<std::pair<QString, double>> commands;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("frame"))) {
            if (event.value(QStringLiteral("server")).toString() == serverId
                && event.value(QStringLiteral("ok")).toBool()
                && event.value(QStringLiteral("camera")).toInt(1) == camera)
                commands.append({event.value(QStringLiteral("command")).toString(),
                    event.value(QStringLiteral("t")).toDouble()});
        }
        return commands;
    }

    /// The site answers with these demo cameras, each under a title of ours.
    void serveCamerasAs(const QList<std::pair<QString, QString>> &titleOfCamera)
    {
        QString items;
        for (const auto &[demoTitle, title] : titleOfCamera) {
            const sim::CameraConfig *config = m_sim->scenario().camera(demoTitle);
            const sim::ServerConfig *server = m_sim->scenario().server(config->serverId);
            items
                += QStringLiteral("<item><title>%1</title><CamType>%2</CamType><link/>"
                                  "<camera_lan>%3</camera_lan><camera_wan>%4</camera_wan>"
                                  "<mac>%5</mac><web_port>%6</web_port>"
                                  "<commande_port>%7</commande_port><rtsp_port>%8</rtsp_port>"
                                  "<camera>%9</camera><relais>Poussoir</relais></item>")
                       .arg(title, config->type, server->lanAddress, server->wanAddress,
                           server->mac, QString::number(server->webPort),
                           QString::number(server->commandPort), QString::number(server->rtspPort),
                           QString::number(config->cameraNumber));
        }
        const QString xml = QStringLiteral("<cameras>") + items + QStringLiteral("</cameras>");
        const Json answer = {{"success", true}, {"data", {{"camerasConfig", xml.toStdString()}}}};
        m_sim->setSupportSiteFault(sim::Fault::withStatus(
            200, QByteArray::fromStdString(answer.dump()), QStringLiteral("get-cameras-config")));
    }

    static QStringList namesOf(const QList<std::pair<QString, double>> &commands)
    {
        QStringList names;
        for (const auto &command : commands)
            names << command.first;
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(CliRunner::program()), "orvanto-cli is not built");
        QString error;
        m_sim = simfixture::start(sim::demoScenario(), &error);
        QVERIFY2(m_sim, qPrintable(error));
        m_account = &m_sim->scenario().accounts.first();
        m_cli.setSupportSite(m_sim->supportSiteUrl());
        const CliResult signIn
            = m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, "demo-orvanto\n");
        QVERIFY2(signIn.exitCode == 0, qPrintable(describe(signIn)));
    }

    void init()
    {
        m_sim->clearFaults();
        m_sim->clearEvents();
    }

    void camerasJsonListsRecordModelAndCapabilities_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<Json>("extra");
        const QString axis = QStringLiteral("CameraAxis");
        const QString onOff = QStringLiteral("OnOffCamera");
        const QString relay = QStringLiteral("RelayCamera");
        const QString joystick = QStringLiteral("JoystickCamera");
        const QString zoom = QStringLiteral("ZoomableCamera");
        const QString light = QStringLiteral("LightCamera");
        const QString rail = QStringLiteral("RailCamera");
        const Json allFour
            = {"Commands.panLeft", "Commands.panRight", "Commands.tiltUp", "Commands.tiltDown"};
        QTest::newRow("Korvel: light, no stop-loop")
            << QStringLiteral("Parking Nord") << QStringLiteral("Korvel")
            << QStringList{axis, onOff, relay, joystick, zoom, light, rail}
            << Json{{"lightOnAtStart", true}};
        QTest::newRow("TESSIL: every movement blacklisted")
            << QStringLiteral("Cour intérieure") << QStringLiteral("Tessil")
            << QStringList{axis, onOff, relay, joystick, zoom, light, QStringLiteral("AutoCamera"),
                   QStringLiteral("StopLoopCommand")}
            << Json{{"lightOnAtStart", true}, {"blacklistedCommands", allFour}};
        QTest::newRow("Pardex1") << QStringLiteral("Serre") << QStringLiteral("Pardex1")
                                 << QStringList{QStringLiteral("CameraPardex"), joystick, zoom,
                                        light, rail, QStringLiteral("PresetsCamera"),
                                        QStringLiteral("StopLoopCommand")}
                                 << Json{{"lightOnAtStart", false},
                                        {"blacklistedCommands", Json::array()}};
        QTest::newRow("TARSEL-HD: neither light nor stop-loop")
            << QStringLiteral("Silo") << QStringLiteral("TarselHd")
            << QStringList{axis, onOff, relay} << Json::object();
        QTest::newRow("SellicIPHD: no relays")
            << QStringLiteral("Chantier Est") << QStringLiteral("SellicIpHd")
            << QStringList{axis, onOff} << Json::object();
    }

    void camerasJsonListsRecordModelAndCapabilities()
    {
        QFETCH(QString, title);
        QFETCH(QString, model);
        QFETCH(QStringList, capabilities);
        QFETCH(Json, extra);
        const Json list = runJson({QStringLiteral("cameras"), QStringLiteral("--json")});
        QVERIFY(list.is_array());
        QCOMPARE(list.size(), size_t(m_account->cameras.size()));
        for (qsizetype i = 0; i < m_account->cameras.size(); ++i)
            QCOMPARE(list.at(i).at("title"), m_account->cameras.at(i).title.toStdString());

        const Json *camera = findTitled(list, title);
        QVERIFY(camera);
        QStringList keys{QStringLiteral("title"), QStringLiteral("type"), QStringLiteral("link"),
            QStringLiteral("lan"), QStringLiteral("wan"), QStringLiteral("mac"),
            QStringLiteral("webPort"), QStringLiteral("commandPort"), QStringLiteral("rtspPort"),
            QStringLiteral("cameraNumber"), QStringLiteral("relayType"), QStringLiteral("index"),
            QStringLiteral("model"), QStringLiteral("capabilities")};
        keys += keysOf(extra);
        QCOMPARE(keysOf(*camera), keys);
        QCOMPARE(camera->at("index"), 0);
        QCOMPARE(camera->at("model"), model.toStdString());
        QStringList names;
        for (const Json &name : camera->at("capabilities"))
            names << QString::fromStdString(name.get<std::string>());
        QCOMPARE(names, capabilities);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            QCOMPARE(camera->at(it.key()), it.value());

        const sim::CameraConfig *config = m_sim->scenario().camera(title);
        const sim::ServerConfig *server = m_sim->scenario().server(config->serverId);
        QCOMPARE(camera->at("type"), config->type.toStdString());
        QCOMPARE(camera->at("lan"), server->lanAddress.toStdString());
        QVERIFY(camera->at("webPort").is_number_integer());
        QCOMPARE(camera->at("webPort").get<int>(), int(server->webPort));
        QCOMPARE(camera->at("cameraNumber").get<int>(), config->cameraNumber);
    }

    void camerasFallBackToTheOfflineCopy()
    {
        const CliResult fresh = m_cli.run({QStringLiteral("cameras")});
        QCOMPARE(fresh.exitCode, 0);
        QCOMPARE(fresh.outLines().first(),
            QStringLiteral("Parking Nord\tKorvel\tKorvel\t127.0.10.1\t127.0.20.1"));

        m_sim->setSupportSiteFault(sim::Fault::withStatus(503));
        const CliResult offline = m_cli.run({QStringLiteral("cameras")});
        QVERIFY2(offline.exitCode == 0, qPrintable(describe(offline)));
        QCOMPARE(offline.out, fresh.out);
        QCOMPARE(offline.outLines().size(), m_account->cameras.size());
        bool asked = false;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http")))
            asked = asked || event.value(QStringLiteral("status")).toInt() == 503;
        QVERIFY(asked);
    }

    void statusJsonTellsWhatEachCardShows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("ip");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("remote");
        QTest::newRow("both answer")
            << QStringLiteral("Parking Nord") << QStringLiteral("Connected over Wi-Fi") << "local"
            << QStringList{"127.0.10.1", "127.0.20.1"} << "true"
            << "true";
        QTest::newRow("Pardex controller")
            << QStringLiteral("Serre") << QStringLiteral("Connected over Wi-Fi") << "local"
            << QStringList{"127.0.10.10", "127.0.20.10"} << "true"
            << "true";
        QTest::newRow("internet only")
            << QStringLiteral("Dépôt distant") << QStringLiteral("Connected over the internet")
            << "internet" << QStringList{"127.0.20.11"} << "error"
            << "true";
        QTest::newRow("nowhere") << QStringLiteral("Chantier Est")
                                 << QStringLiteral("Not connected") << "none" << QStringList{}
                                 << "error"
                                 << "error";
        // The local server answered, but its MAC address is not the camera's: no address.
        QTest::newRow("another MAC address")
            << QStringLiteral("Silo") << QStringLiteral("Not connected") << "none" << QStringList{}
            << "error"
            << "error";
    }

    void statusJsonTellsWhatEachCardShows()
    {
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QString, code);
        QFETCH(QStringList, ip);
        QFETCH(QString, local);
        QFETCH(QString, remote);
        const Json list = runJson({QStringLiteral("status"), QStringLiteral("--json")});
        QCOMPARE(list.size(), size_t(m_account->cameras.size()));
        const Json *card = findTitled(list, title);
        QVERIFY(card);
        QCOMPARE(keysOf(*card),
            (QStringList{"title", "index", "status", "statusCode", "ip", "localConnection",
                "remoteConnection"}));
        QCOMPARE(card->at("index"), 0);
        QCOMPARE(card->at("status"), status.toStdString());
        QCOMPARE(card->at("statusCode"), code.toStdString());
        if (ip.isEmpty()) {
            QVERIFY(card->at("ip").is_null());
        } else {
            QVERIFY2(ip.contains(QString::fromStdString(card->at("ip").get<std::string>())),
                card->dump().c_str());
        }
        QCOMPARE(card->at("localConnection"), local.toStdString());
        QCOMPARE(card->at("remoteConnection"), remote.toStdString());
    }

    void statusOfTitledCamerasInListOrder()
    {
        const CliResult result = m_cli.run(
            {QStringLiteral("status"), QStringLiteral("Silo"), QStringLiteral("Dépôt distant")});
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        QCOMPARE(result.outLines(),
            (QStringList{
                QStringLiteral(
                    "Dépôt distant\tConnected over the internet\t127.0.20.11\terror\ttrue"),
                QStringLiteral("Silo\tNot connected\t\terror\terror")}));
        // Only the cameras asked for were checked.
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http"))) {
            const QString server = event.value(QStringLiteral("server")).toString();
            QVERIFY2(server == QLatin1String("support") || server == QLatin1String("merrow-wan")
                    || server == QLatin1String("tarsel-other-mac"),
                qPrintable(server));
        }

        const CliResult unknown
            = m_cli.run({QStringLiteral("status"), QStringLiteral("Nulle part")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("Nulle part")));
    }

    // A tool for scripts: English even where the desktop and the client speak French.
    void statusSpeaksEnglishOnAFrenchDesktop()
    {
        m_cli.setExtraVariables({{QStringLiteral("ORVANTO_LANGUAGE"), QStringLiteral("fr")},
            {QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8")},
            {QStringLiteral("LANGUAGE"), QStringLiteral("fr")}});
        const auto reset = qScopeGuard([this] { m_cli.setExtraVariables({}); });
        const CliResult result = m_cli.run({QStringLiteral("status"), QStringLiteral("Silo"),
            QStringLiteral("Dépôt distant"), QStringLiteral("Parking Nord")});
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        QStringList statuses;
        for (const QString &line : result.outLines())
            statuses << line.section(QLatin1Char('\t'), 0, 1);
        QCOMPARE(statuses,
            (QStringList{QStringLiteral("Parking Nord\tConnected over Wi-Fi"),
                QStringLiteral("Dépôt distant\tConnected over the internet"),
                QStringLiteral("Silo\tNot connected")}));
    }

    void controlRunsEachOperationInTurn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Grendo, every line supported")
            << QStringLiteral("Hangar")
            << QByteArray("auto\npanRight\n\nzoomMinus\nbackward\nstop\n")
            << QStringList(5, QStringLiteral("ok")) << 0;
        QTest::newRow("Fennor lacks pan and relays")
            << QStringLiteral("Portail") << QByteArray("panLeft\nlightOn\ntoggleRelay 0\n")
            << QStringList{"error: not supported", "ok", "error: not supported"} << 1;
        QTest::newRow("preset out of range")
            << QStringLiteral("Entrée principale") << QByteArray("goToPreset 7\nsetPreset 6")
            << QStringList{"error: goToPreset takes one number from 0 to 6", "ok"} << 1;
        QTest::newRow("unknown operation")
            << QStringLiteral("Hangar") << QByteArray("fly\nwait 10\n")
            << QStringList{"error: unknown operation: fly", "ok"} << 1;
    }

    void controlRunsEachOperationInTurn()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        const CliResult result = m_cli.run({QStringLiteral("control"), title}, input);
        QVERIFY2(result.finished, qPrintable(describe(result)));
        QCOMPARE(result.outLines(), output);
        QCOMPARE(result.exitCode, exitCode);
    }

    void controlHoldRepeatsAndTapClicks()
    {
        // A Korvel repeats a held direction; a rail button does nothing when held, and a press
        // shorter than the long press is a tap.
        const CliResult korvel
            = m_cli.run({QStringLiteral("control"), QStringLiteral("Parking Nord")},
                "hold panRight 1000\ntap zoomPlus\nhold forward 800\nhold forward 100\n");
        QVERIFY2(korvel.exitCode == 0, qPrintable(describe(korvel)));
        QCOMPARE(korvel.outLines(), QStringList(4, QStringLiteral("ok")));
        const auto sent = commandsTo(QStringLiteral("korvel"));
        QStringList names = namesOf(sent);
        QCOMPARE(names.first(), QStringLiteral("on"));
        const qsizetype repeats = names.count(QStringLiteral("panRight"));
        QVERIFY2(repeats >= 3 && repeats <= 6, qPrintable(names.join(' ')));
        QCOMPARE(names.mid(1 + repeats), (QStringList{"zoomPlus", "forward", "off", "stop"}));
        const double spacing = (sent.at(repeats).second - sent.at(1).second) / (repeats - 1);
        QVERIFY2(qAbs(spacing - 150) <= 25, qPrintable(QString::number(spacing)));

        // A TESSIL ends a tap with its stop 300 ms later, and a hold with its stop at once.
        m_sim->clearEvents();
        const CliResult tessil
            = m_cli.run({QStringLiteral("control"), QStringLiteral("Cour intérieure")},
                "tap zoomPlus\nhold tiltUp 700\n");
        QVERIFY2(tessil.exitCode == 0, qPrintable(describe(tessil)));
        const auto moved = commandsTo(QStringLiteral("tessil"));
        names = namesOf(moved);
        QCOMPARE(
            names.mid(0, 4), (QStringList{"on", "zoomPlus", "stopCommandLoop", "stopCommandLoop"}));
        QVERIFY2(moved.at(2).second - moved.at(1).second >= 295, qPrintable(names.join(' ')));
        const qsizetype tilts = names.count(QStringLiteral("tiltUp"));
        QVERIFY2(tilts >= 1 && tilts <= 3, qPrintable(names.join(' ')));
        QCOMPARE(names.mid(4 + tilts), (QStringList{"stopCommandLoop", "off", "stopCommandLoop"}));
    }

    void controlLeavesTheCameraOnASignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("holding");
        const QByteArray hold("hold tiltUp 20000\n");
        QTest::newRow("SIGINT during a hold") << int(SIGINT) << hold << true;
        QTest::newRow("SIGTERM during a hold") << int(SIGTERM) << hold << true;
        QTest::newRow("SIGHUP during a hold") << int(SIGHUP) << hold << true;
        QTest::newRow("SIGQUIT during a hold") << int(SIGQUIT) << hold << true;
        QTest::newRow("SIGTERM while waiting for a line")
            << int(SIGTERM) << QByteArray("tap zoomPlus\n") << false;
    }

    void controlLeavesTheCameraOnASignal()
    {
        QFETCH(int, signal);
        QFETCH(QByteArray, input);
        QFETCH(bool, holding);
        const QString title = QStringLiteral("Cour intérieure");
        const std::unique_ptr<QProcess> process = m_cli.start({QStringLiteral("control"), title});
        // The input stays open: only the signal can end the session.
        process->write(input);
        if (holding) {
            QTRY_VERIFY_WITH_TIMEOUT(
                namesOf(commandsTo(QStringLiteral("tessil"))).contains(QStringLiteral("tiltUp")),
                20000);
            QVERIFY(m_sim->cameraState(title)->power);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine(), 20000);
        }
        QCOMPARE(::kill(pid_t(process->processId()), signal), 0);
        const CliResult result = CliRunner::finish(*process);
        QVERIFY2(result.crashed, qPrintable(describe(result)));
        const QString name = signal == SIGINT ? QStringLiteral("SIGINT")
            : signal == SIGTERM               ? QStringLiteral("SIGTERM")
            : signal == SIGHUP                ? QStringLiteral("SIGHUP")
                                              : QStringLiteral("SIGQUIT");
        QVERIFY2(result.err.contains(QStringLiteral("interrupted by ") + name),
            qPrintable(describe(result)));
        QCOMPARE(result.outLines().last(),
            holding ? QStringLiteral("error: interrupted by ") + name : QStringLiteral("ok"));

        // The hold ends with its stop, then the camera is left as its view leaves it.
        const QStringList names = namesOf(commandsTo(QStringLiteral("tessil")));
        const QStringList leave{"off", "stopCommandLoop"};
        QCOMPARE(names.mid(names.size() - 2), leave);
        if (holding) {
            QCOMPARE(names.at(names.size() - 3), QStringLiteral("stopCommandLoop"));
            QCOMPARE(names.at(names.size() - 4), QStringLiteral("tiltUp"));
        }
        const std::optional<sim::CameraSimState> camera = m_sim->cameraState(title);
        QCOMPARE(camera->power, false);
        QCOMPARE(camera->movement, QString());
    }

    void controlStopsTheCameraWhenItsSwitchOffFails_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("sinceThePan");
        // Only the leave sequence's stop-loop ends this pan.
        QTest::newRow("a pan sent alone")
            << QByteArray("panLeft\n") << QStringList{"panLeft", "stopCommandLoop"};
        // The release stops the hold, then the leave sequence stops it again.
        QTest::newRow("a held pan") << QByteArray("hold panLeft 20000\n")
                                    << QStringList{"panLeft", "stopCommandLoop", "stopCommandLoop"};
    }

    void controlStopsTheCameraWhenItsSwitchOffFails()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, sinceThePan);
        // The server's firmware version does not parse: the switch-on and the switch-off fail
        // before they write anything, while the Vorel's pan and stop-loop go out. (The camera
        // stays off for the simulator, which still logs every frame it receives.)
        const QString title = QStringLiteral("Atelier A");
        const QString server = m_sim->scenario().camera(title)->serverId;
        m_sim->setServerFault(server,
            sim::Fault::withStatus(
                200, "root.Properties.Firmware.Version=5.1O\n", QStringLiteral("Firmware")));
        const auto sent = [&] { return namesOf(commandsTo(server)); };
        const std::unique_ptr<QProcess> process = m_cli.start({QStringLiteral("control"), title});
        process->write(input);
        QTRY_VERIFY_WITH_TIMEOUT(sent().contains(QStringLiteral("panLeft")), 20000);
        QCOMPARE(::kill(pid_t(process->processId()), SIGTERM), 0);
        const CliResult result = CliRunner::finish(*process);
        QVERIFY2(result.crashed, qPrintable(describe(result)));
        QVERIFY2(result.err.contains(
                     QStringLiteral("error: leaving the camera: Malformed version: \"5.1O\"")),
            qPrintable(describe(result)));

        const QStringList names = sent();
        QCOMPARE(names.mid(names.lastIndexOf(QStringLiteral("panLeft"))), sinceThePan);
    }

    void controlHoldAndTapRefuseBadLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("output");
        const QString motions = QStringLiteral(
            "panLeft, panRight, tiltUp, tiltDown, zoomPlus, zoomMinus, forward, backward");
        QTest::newRow("not a motion") << QStringLiteral("Hangar") << QByteArray("tap auto\n")
                                      << QStringLiteral("error: tap takes one of ") + motions;
        QTest::newRow("no time") << QStringLiteral("Hangar") << QByteArray("hold panLeft\n")
                                 << QStringLiteral("error: hold takes one of ") + motions
                + QStringLiteral(", then a number from 0 to 86400000");
        QTest::newRow("camera without the button")
            << QStringLiteral("Portail") << QByteArray("hold tiltUp 600\n")
            << QStringLiteral("error: not supported");
    }

    void controlHoldAndTapRefuseBadLines()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, input);
        QFETCH(QString, output);
        const CliResult result = m_cli.run({QStringLiteral("control"), title}, input);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.outLines(), QStringList{output});
    }

    void controlOpensAndLeavesAsTheCameraView_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("lightSwitchedOff");
        QTest::addColumn<bool>("powerAfter");
        QTest::newRow("Grendo leaves its light alone")
            << QStringLiteral("Hangar") << QByteArray("forward\n") << false << false;
        QTest::newRow("Vorel on a P7304 switches it off")
            << QStringLiteral("Atelier A") << QByteArray("lightOn\npanLeft\n") << true << false;
        // A Pardex controller has no power command.
        QTest::newRow("Pardex switches it off")
            << QStringLiteral("Serre") << QByteArray("lightOn\nforward\n") << true << true;
    }

    void controlOpensAndLeavesAsTheCameraView()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, input);
        QFETCH(bool, lightSwitchedOff);
        QFETCH(bool, powerAfter);
        const bool lightBefore = m_sim->cameraState(title)->light;
        const CliResult result = m_cli.run({QStringLiteral("control"), title}, input);
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        const std::optional<sim::CameraSimState> camera = m_sim->cameraState(title);
        QVERIFY(camera);
        QCOMPARE(camera->light, lightSwitchedOff ? false : lightBefore);
        QCOMPARE(camera->railDirection, 0);
        QCOMPARE(camera->movement, QString());
        QCOMPARE(camera->power, powerAfter);
        QVERIFY(camera->commandCount > 0);
    }

    void controlMomentaryRelayFallsBack()
    {
        // The start reads relays 0 and 1; the push-button relay goes back off by itself, even
        // when the input ends right after the toggle.
        const QByteArray input = "checkRelay 0\ntoggleRelay 0\nwait 1300\ncheckRelay 0\n"
                                 "toggleRelay 1\n";
        const CliResult result
            = m_cli.run({QStringLiteral("control"), QStringLiteral("Parking Nord")}, input);
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        QCOMPARE(result.outLines(),
            (QStringList{"relays: false false unset unset", "ok", "ok", "ok",
                "relays: false false unset unset", "ok", "ok"}));
        QCOMPARE(m_sim->ioPortActive(QStringLiteral("korvel"), 0), false);
        QCOMPARE(m_sim->ioPortActive(QStringLiteral("korvel"), 1), false);
        // Each relay went on and came back off by itself, about a second later (as the server
        // saw it: each request's own connection delay blurs the client's exact second).
        QStringList switches;
        QList<double> switchedAt;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http"))) {
            if (event.value(QStringLiteral("server")).toString() == QLatin1String("korvel")
                && event.value(QStringLiteral("action")).toString() == QLatin1String("update")) {
                switches << event.value(QStringLiteral("query")).toString();
                switchedAt << event.value(QStringLiteral("t")).toDouble();
            }
        }
        const auto output = [](int port, const char *state) {
            return QStringLiteral("action=update&IOPort.I%1.Output.Active=%2")
                .arg(port)
                .arg(QLatin1String(state));
        };
        QCOMPARE(switches,
            (QStringList{
                output(0, "open"), output(0, "closed"), output(1, "open"), output(1, "closed")}));
        QVERIFY2(switchedAt[1] - switchedAt[0] >= 900,
            qPrintable(QString::number(switchedAt[1] - switchedAt[0])));
        QVERIFY2(switchedAt[3] - switchedAt[2] >= 900,
            qPrintable(QString::number(switchedAt[3] - switchedAt[2])));
        QCOMPARE(m_sim->cameraState(QStringLiteral("Parking Nord"))->power, false);
    }

    void controlRefusesAnUnreachableCamera_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("serverId");
        QTest::newRow("answers nowhere")
            << QStringLiteral("Chantier Est") << QStringLiteral("sellic-offline");
        QTest::newRow("another MAC address")
            << QStringLiteral("Silo") << QStringLiteral("tarsel-other-mac");
    }

    void controlRefusesAnUnreachableCamera()
    {
        QFETCH(QString, title);
        QFETCH(QString, serverId);
        const CliResult result = m_cli.run({QStringLiteral("control"), title}, "on\n");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("error: Camera not reachable\n"));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(framesTo(serverId), 0);
        QVERIFY(m_sim->events(QStringLiteral("tcp")).isEmpty());
    }

    void urlMasksThePassword_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("stored quality, masked")
            << QStringList{"Parking Nord"} << QStringLiteral("rtsp://operateur:***@127.0.")
            << QString();
        QTest::newRow("revealed") << QStringList{"Parking Nord", "--reveal"}
                                  << QStringLiteral("rtsp://operateur:cam-2468@127.0.")
                                  << QString();
        QTest::newRow("camera 2 of a P7304")
            << QStringList{"Atelier B", "low"} << QStringLiteral("rtsp://operateur:***@127.0.")
            << QStringLiteral("&camera=2");
        QTest::newRow("Pardex controller's own login")
            << QStringList{"Serre", "medium"} << QStringLiteral("rtsp://admin:***@127.0.")
            << QString();
    }

    void urlMasksThePassword()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        const CliResult result = m_cli.run(QStringList{QStringLiteral("url")} + arguments);
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        const QString address = result.out.trimmed();
        QVERIFY2(address.startsWith(prefix), qPrintable(address));
        QVERIFY2(address.endsWith(suffix), qPrintable(address));
        if (!arguments.contains(QStringLiteral("--reveal"))) {
            QVERIFY(!result.out.contains(m_account->cameraPassword));
            QVERIFY(!result.out.contains(m_sim->scenario().pardexPassword));
        }
        // Asking for the address neither prepares nor switches the camera.
        QVERIFY(m_sim->events(QStringLiteral("frame")).isEmpty());
    }

    void urlOfAMissingCamera()
    {
        const CliResult result = m_cli.run(
            {QStringLiteral("url"), QStringLiteral("Hangar"), QStringLiteral("--index"), "1"});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        QVERIFY(result.err.startsWith(QStringLiteral("error: ")));
    }

    void sharedTitleNeedsAnIndex()
    {
        // Atelier A (a Vorel, camera 1) and Atelier B (a VorelRail, camera 2) share a title.
        serveCamerasAs({{QStringLiteral("Atelier A"), QStringLiteral("Atelier")},
            {QStringLiteral("Hangar"), QStringLiteral("Hangar")},
            {QStringLiteral("Atelier B"), QStringLiteral("Atelier")}});
        const CliResult listed
            = m_cli.run({QStringLiteral("cameras"), QStringLiteral("--show-index")});
        QVERIFY2(listed.exitCode == 0, qPrintable(describe(listed)));
        QStringList indexes;
        for (const QString &line : listed.outLines())
            indexes << line.section(QLatin1Char('\t'), 0, 0) + QLatin1Char(' ')
                    + line.section(QLatin1Char('\t'), 5);
        QCOMPARE(indexes, (QStringList{"Atelier 0", "Hangar 0", "Atelier 1"}));
        const Json list = runJson({QStringLiteral("cameras"), QStringLiteral("--json")});
        QCOMPARE(list.at(2).at("index"), 1);

        m_sim->clearEvents();
        for (const char *command : {"url", "control"}) {
            const CliResult refused
                = m_cli.run({QLatin1String(command), QStringLiteral("Atelier")}, "on\n");
            QCOMPARE(refused.exitCode, 2);
            QVERIFY(refused.out.isEmpty());
            const QStringList lines = refused.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0),
                QStringLiteral(
                    "error: 2 cameras are titled \"Atelier\"; choose one with --index:"));
            QVERIFY2(lines.at(1).startsWith(QStringLiteral("  --index 0\tVorel\t127.0.10.4\t")),
                qPrintable(lines.at(1)));
            QVERIFY2(lines.at(2).startsWith(QStringLiteral("  --index 1\tVorelRail\t127.0.10.4\t")),
                qPrintable(lines.at(2)));
        }
        // Nothing reached a camera's server.
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http")))
            QCOMPARE(event.value(QStringLiteral("server")).toString(), QStringLiteral("support"));
        QVERIFY(m_sim->events(QStringLiteral("frame")).isEmpty());

        const CliResult second = m_cli.run({QStringLiteral("url"), QStringLiteral("Atelier"),
            QStringLiteral("low"), QStringLiteral("--index"), QStringLiteral("1")});
        QVERIFY2(second.exitCode == 0, qPrintable(describe(second)));
        QVERIFY2(
            second.out.trimmed().endsWith(QStringLiteral("&camera=2")), qPrintable(second.out));

        m_sim->clearFaults();
        QCOMPARE(m_cli.run({QStringLiteral("cameras")}).exitCode, 0);
    }

    void controlRefusesOverlongLines()
    {
        // A line of exactly 4096 bytes is taken, a longer one refused and skipped whole.
        const QByteArray longest = "wait 1" + QByteArray(4096 - 6, ' ') + "\n";
        const QByteArray tooLong = "tap zoomPlus" + QByteArray(5000, ' ') + "\n";
        const CliResult result = m_cli.run(
            {QStringLiteral("control"), QStringLiteral("Hangar")}, longest + tooLong + "panLeft\n");
        QVERIFY2(result.finished, qPrintable(describe(result)));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.outLines(),
            (QStringList{"ok", "error: input line longer than 4096 bytes", "ok"}));
        const QStringList names = namesOf(commandsTo(QStringLiteral("grendo")));
        QVERIFY2(!names.contains(QStringLiteral("zoomPlus")), qPrintable(names.join(' ')));
        QVERIFY2(names.contains(QStringLiteral("panLeft")), qPrintable(names.join(' ')));
    }

    void peerTextIsPrintedEscaped()
    {
        // A title that would move the cursor (C1 CSI), overwrite the line and forge a column and a
        // row.
        const QString xml = QStringLiteral(
            "<cameras><item><title>Evil&#x9B;2J&#13;&#9;x&#10;y&#x7F;</title><CamType>Korvel"
            "</CamType><link/><camera_lan>127.0.1.1</camera_lan><camera_wan>127.0.2.1</camera_wan>"
            "<mac>00408C1A2B3C</mac><web_port>80</web_port><commande_port>4001</commande_port>"
            "<rtsp_port>554</rtsp_port><camera>1</camera><relais>Poussoir</relais></item>"
            "</cameras>");
        const Json answer = {{"success", true}, {"data", {{"camerasConfig", xml.toStdString()}}}};
        m_sim->setSupportSiteFault(sim::Fault::withStatus(
            200, QByteArray::fromStdString(answer.dump()), QStringLiteral("get-cameras-config")));

        const CliResult text = m_cli.run({QStringLiteral("cameras")});
        QVERIFY2(text.exitCode == 0, qPrintable(describe(text)));
        QCOMPARE(text.out,
            QStringLiteral("Evil\\u009b2J\\u000d\\u0009x\\u000ay\\u007f\tKorvel\tKorvel\t127.0.1.1"
                           "\t127.0.2.1\n"));

        const CliResult json = m_cli.run({QStringLiteral("cameras"), QStringLiteral("--json")});
        QVERIFY2(json.exitCode == 0, qPrintable(describe(json)));
        for (const QChar c : json.out)
            QVERIFY(c.category() != QChar::Other_Control || c == QLatin1Char('\n'));
        const Json list = Json::parse(json.out.toStdString());
        QCOMPARE(QString::fromStdString(list.at(0).at("title").get<std::string>()),
            QStringLiteral("Evil\u009b2J\r\tx\ny\u007f"));

        // The next test programs' runs start from the site's own list again.
        m_sim->clearFaults();
        QCOMPARE(m_cli.run({QStringLiteral("cameras")}).exitCode, 0);
    }
};

ORVANTO_TEST_MAIN(TestCliCameras)
#include "tst_cli_cameras.moc"
