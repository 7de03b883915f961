#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "settings/settings.h"
#include "utils/json.h"
#include "utils/secret_mask.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <map>

namespace {

// Each capability, one of its commands, and what that command puts on the wire for each family of
// cameras that have it, as the simulated servers decode it: "<frame family> <command>" for the
// frames of an Axis video server's command socket, "pardex <command>" for a Pardex controller's
// commands, "http <query>" for an Axis server's I/O ports; "{camera}" is the camera's number and
// "{light port}" that number less one. Columns in the order of the catalogue's table.
struct Capability
{
    std::function<bool(const Camera &)> has;
    std::function<QCoro::Task<>(Camera &)> command;
    std::map<QString, QString> wire;
};

template<typename T> std::function<bool(const Camera &)> has()
{
    return [](const Camera &camera) { return camera.is<T>(); };
}

const std::vector<Capability> &capabilities()
{
    static const std::vector<Capability> all{
        {has<OnOffCamera>(), [](Camera &c) { return c.as<OnOffCamera>()->on(); },
            {{QStringLiteral("yes"), QStringLiteral("control select {camera}, control on")}}},
        {has<RelayCamera>(), [](Camera &c) { return c.as<RelayCamera>()->relayOn(2); },
            {{QStringLiteral("yes"), QStringLiteral("http IOPort.I2.Output.Active=open")}}},
        {has<JoystickCamera>(), [](Camera &c) { return c.as<JoystickCamera>()->panLeft(); },
            {{QStringLiteral("Merrow"), QStringLiteral("control panLeft")},
                {QStringLiteral("Vorel"), QStringLiteral("serial panLeft")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex panLeft")}}},
        {has<ZoomableCamera>(), [](Camera &c) { return c.as<ZoomableCamera>()->zoomPlus(); },
            {{QStringLiteral("Merrow"), QStringLiteral("control zoomPlus")},
                {QStringLiteral("Vorel"), QStringLiteral("serial zoomPlus")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex zoomPlus")}}},
        {has<LightCamera>(), [](Camera &c) { return c.as<LightCamera>()->lightOn(); },
            {{QStringLiteral("Grendo"), QStringLiteral("control toggleLight")},
                {QStringLiteral("Pellam"), QStringLiteral("serial lightOn")},
                {QStringLiteral("Vorel"),
                    QStringLiteral("http IOPort.I{light port}.Output.Active=open")},
                {QStringLiteral("Fennor"), QStringLiteral("http IOPort.I0.Output.Active=open")},
                {QStringLiteral("FennorIp"), QStringLiteral("http IOPort.I1.Output.Active=open")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex lightOn")}}},
        {has<RailCamera>(), [](Camera &c) { return c.as<RailCamera>()->forward(); },
            {{QStringLiteral("Axis"), QStringLiteral("control forward")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex forward")}}},
        {has<PresetsCamera>(), [](Camera &c) { return c.as<PresetsCamera>()->goToPreset(3); },
            {{QStringLiteral("Axis"), QStringLiteral("serial goToPreset 3")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex goToPreset 3")}}},
        {has<AutoCamera>(), [](Camera &c) { return c.as<AutoCamera>()->autoMode(); },
            {{QStringLiteral("yes"), QStringLiteral("control auto")}}},
        {has<StopLoopCommand>(),
            [](Camera &c) { return c.as<StopLoopCommand>()->stopCommandLoop(); },
            {{QStringLiteral("Vorel"), QStringLiteral("serial stopCommandLoop")},
                {QStringLiteral("Pardex"), QStringLiteral("pardex stopCommandLoop")}}},
    };
    return all;
}

const QString kStandard[] = {
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=12"
                   "&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=25"
                   "&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF&compression=50&fps=12"
                   "&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF&compression=30&fps=25"
                   "&audio=1"),
};
const QString kHd[] = {
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=30&fps=12"
                   "&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF&compression=50&fps=12"
                   "&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=1280x720&compression=30"
                   "&fps=25&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=1920x1080&compression=30"
                   "&fps=25&audio=1"),
};
const QString kPardex[] = {QStringLiteral("/ch1-s2"), QStringLiteral("/ch1-s2"),
    QStringLiteral("/ch1-s2"), QStringLiteral("/ch1-s1")};

CameraRecord record(const QString &type)
{
    return {.title = QStringLiteral("Stable"),
        .type = type,
        .link = QStringLiteral("https://example.com/cam"),
        .lan = QStringLiteral("192.168.1.20"),
        .wan = QStringLiteral("203.0.113.7"),
        .mac = QStringLiteral("00408C1A2B3C"),
        .webPort = 80,
        .commandPort = 4001,
        .rtspPort = 554,
        .cameraNumber = 3,
        .relayType = QStringLiteral("Poussoir")};
}

/// A site with one camera of each type, titled by its type: the Axis ones four to a "P7304"
/// server, each Pardex one behind a controller of its own.
sim::Scenario everyType()
{
    sim::AccountConfig account = simfixture::threeServerAccount(85, QStringLiteral("catalogue"));
    const sim::ServerConfig axis = account.servers.at(0);
    const sim::ServerConfig pardex = account.servers.at(2);
    account.servers.clear();
    const auto addServer = [&account](sim::ServerConfig server, const QString &id) {
        const int index = int(account.servers.size()) + 1;
        server.id = id;
        server.mac = QStringLiteral("00:40:8c:ab:ce:%1").arg(index, 2, 10, QLatin1Char('0'));
        server.lanAddress = QStringLiteral("127.0.85.%1").arg(index);
        server.wanAddress = QStringLiteral("127.0.86.%1").arg(index);
        account.servers.append(server);
    };
    QString axisId;
    int onServer = 4;
    for (const QString &type : CameraFactory::types()) {
        if (CameraFactory::createCamera(record(type))->is<CameraPardex>()) {
            addServer(pardex, type);
            account.cameras.append(simfixture::cameraOfType(type, type));
            continue;
        }
        if (onServer == 4) {
            axisId = QStringLiteral("axis%1").arg(account.servers.size() + 1);
            addServer(axis, axisId);
            onServer = 0;
        }
        account.cameras.append(simfixture::cameraOfType(type, axisId, ++onServer));
    }
    return simfixture::scenarioOf(account);
}

const QStringList kAllCommands{QStringLiteral("Commands.panLeft"),
    QStringLiteral("Commands.panRight"), QStringLiteral("Commands.tiltUp"),
    QStringLiteral("Commands.tiltDown")};

} // namespace

class TestCameraCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void catalogue_data();
    void catalogue();
    void createCameraKeepsRecordAndStartsEmpty();
    void unknownType_data();
    void unknownType();
    void jsonRoundTrip();
    void jsonRejects_data();
    void jsonRejects();
    void jsonIgnoresExtraKey();
    void textForms();
    void rtspSuffixOnP7304();
    void rtspPercentEncodesUserInformation();
    void rtspRefusesBadHost_data();
    void rtspRefusesBadHost();
    void rtspBaseClass();
    void maskHidesPasswords_data();
    void maskHidesPasswords();

private:
    std::shared_ptr<Camera> connected(const QString &type);
    QString wireOf(const QString &type) const;

    simfixture::CameraSite m_site;
    std::unique_ptr<sim::Simulator> &m_sim = m_site.sim;
};

void TestCameraCatalogue::initTestCase()
{
    QString error;
    QVERIFY2(m_site.start(everyType(), &error), qPrintable(error));
}

/// The camera of that type on the site, connected as the camera view connects it.
std::shared_ptr<Camera> TestCameraCatalogue::connected(const QString &type)
{
    auto camera = m_site.connect(type);
    if (auto *axis = camera->as<CameraAxis>()) {
        const QString serverId = m_sim->scenario().camera(type)->serverId;
        axis->setAxisServerModel(m_sim->scenario().server(serverId)->productNumber);
        runTask(axis->initAxisRelayControl(camera->lan(), simfixture::cameraLogin()));
    }
    return camera;
}

/// What the server of the camera of that type received, as the capabilities' table writes it.
QString TestCameraCatalogue::wireOf(const QString &type) const
{
    const sim::CameraConfig *camera = m_sim->scenario().camera(type);
    const bool pardex = !m_sim->scenario().server(camera->serverId)->isAxis();
    QStringList received;
    for (const QJsonObject &frame : m_sim->events(QStringLiteral("frame"))) {
        if (frame.value(QStringLiteral("server")).toString() != camera->serverId)
            continue;
        QString text
            = (pardex ? QStringLiteral("pardex") : frame.value(QStringLiteral("family")).toString())
            + QLatin1Char(' ') + frame.value(QStringLiteral("command")).toString();
        if (frame.contains(QStringLiteral("argument")))
            text += QLatin1Char(' ')
                + QString::number(frame.value(QStringLiteral("argument")).toInt());
        const int number = frame.value(QStringLiteral("camera")).toInt();
        if (number != 0 && number != camera->cameraNumber)
            text += QStringLiteral(" to camera %1").arg(number);
        if (!frame.value(QStringLiteral("ok")).toBool())
            text += QStringLiteral(" (undecoded)");
        received << text;
    }
    for (const QString &query : simfixture::httpQueries(*m_sim, camera->serverId)) {
        if (query.startsWith(QStringLiteral("/axis-cgi/param.cgi?action=update&")))
            received << QStringLiteral("http ") + query.section(QLatin1Char('&'), 1);
    }
    return received.join(QStringLiteral(", "));
}

void TestCameraCatalogue::catalogue_data()
{
    QTest::addColumn<QString>("className");
    // On/off, relays, pan and tilt, zoom, light, rail, presets, auto, stop-loop.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("lightOnAtStart");
    QTest::addColumn<QStringList>("blacklisted");

    const QStringList none;
    const auto row
        = [](const char *type, const char *className, const QString &families, const char *stream,
              const char *light, const QStringList &blacklisted = {}) {
              QTest::newRow(type) << QString::fromLatin1(className)
                                  << families.split(QLatin1Char(' ')) << QString::fromLatin1(stream)
                                  << QString::fromLatin1(light) << blacklisted;
          };

    // clang-format off
    // type, model name;
    //     on/off relays pan-tilt zoom light rail presets auto stop-loop, stream, light at start
    row("Korvel", "Korvel",
        "yes yes Merrow Merrow Grendo Axis no no no", "standard", "on");
    row("TARSEL", "Tarsel",
        "yes yes no no no no no no no", "standard", "-");
    row("TARSEL-HD", "TarselHd",
        "yes yes no no no no no no no", "hd", "-");
    row("TARSEL-R", "TarselR",
        "yes yes no no no Axis no no no", "standard", "-");
    row("TARSEL-R-HD", "TarselRHD",
        "yes yes no no no Axis no no no", "hd", "-");
    row("Pellam", "Pellam",
        "yes yes Vorel Vorel Pellam no Axis no Vorel", "standard", "on", none);
    row("PellamRail", "PellamRail",
        "yes yes Vorel Vorel Pellam Axis Axis no Vorel", "standard", "on", none);
    row("Vorel", "Vorel",
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "standard", "off", none);
    row("VorelRail", "VorelRail",
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "standard", "off", none);
    row("QUIRO", "Quiro",
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "standard", "off", none);
    row("QUIRO-HD", "QuiroHd",
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "hd", "off", none);
    row("QUIRO-R", "QuiroR",
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "standard", "off", none);
    row("QUIRO-R-HD", "QuiroRHD",
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "hd", "off", none);
    row("Merrow", "Merrow",
        "yes yes Merrow Merrow Grendo no no yes no", "standard", "on");
    row("TESSIL", "Tessil",
        "yes yes Merrow Vorel Grendo no no yes Vorel", "standard", "on", kAllCommands);
    row("TESSIL-HD", "TessilHD",
        "yes yes Merrow Vorel Grendo no no yes Vorel", "hd", "on", kAllCommands);
    row("TESSIL-R", "TessilR",
        "yes yes Merrow Vorel Grendo Axis no yes Vorel", "standard", "on", kAllCommands);
    row("TESSIL-R-HD", "TessilRHD",
        "yes yes Merrow Vorel Grendo Axis no yes Vorel", "hd", "on", kAllCommands);
    row("Grendo", "Grendo",
        "yes yes Merrow Merrow Grendo Axis no yes no", "standard", "on");
    row("Sellic", "Sellic",
        "yes yes no no no no no no no", "standard", "-");
    row("SellicIPHD", "SellicIpHd",
        "yes no no no no no no no no", "hd", "-");
    row("Fennor", "Fennor",
        "yes no no no Fennor no no no no", "standard", "off");
    row("FennorRail", "FennorRail",
        "yes no no no Fennor Axis no no no", "standard", "off");
    row("FennorIp", "FennorIp",
        "yes no no no FennorIp no no no no", "standard", "off");
    row("FennorIpHD", "FennorIpHd",
        "yes no no no FennorIp no no no no", "hd", "off");
    row("FennorIpRail", "FennorIpRail",
        "yes no no no FennorIp Axis no no no", "standard", "off");
    row("FennorIpHDRail", "FennorIpHdRail",
        "yes no no no FennorIp Axis no no no", "hd", "off");
    row("Pardex1", "Pardex1",
        "no no Pardex Pardex Pardex Pardex Pardex no Pardex", "pardex", "off", none);
    row("Pardex1Rail", "Pardex1Rail",
        "no no Pardex Pardex Pardex Pardex Pardex no Pardex", "pardex", "off", none);
    // clang-format on
}

void TestCameraCatalogue::catalogue()
{
    QFETCH(QString, className);
    QFETCH(QStringList, families);
    QFETCH(QString, stream);
    QFETCH(QString, lightOnAtStart);
    QFETCH(QStringList, blacklisted);

    const QString type = QString::fromLatin1(QTest::currentDataTag());
    const auto camera = CameraFactory::createCamera(record(type));
    QVERIFY(camera);
    QCOMPARE(camera->type(), type);
    QCOMPARE(CameraFactory::modelName(type), className);

    // What it can do, and what each command it has puts on the wire.
    QCOMPARE(families.size(), qsizetype(capabilities().size()));
    const auto onSite = connected(type);
    const int number = m_sim->scenario().camera(type)->cameraNumber;
    for (std::size_t i = 0; i < capabilities().size(); ++i) {
        const Capability &capability = capabilities()[i];
        const QString family = families[qsizetype(i)];
        const QString what = QStringLiteral("capability %1").arg(i);
        QVERIFY2(capability.has(*camera) == (family != QStringLiteral("no")), qPrintable(what));
        if (family == QStringLiteral("no"))
            continue;
        QVERIFY2(
            capability.wire.contains(family), qPrintable(what + QStringLiteral(": ") + family));
        QString wire = capability.wire.at(family);
        wire.replace(QStringLiteral("{camera}"), QString::number(number))
            .replace(QStringLiteral("{light port}"), QString::number(number - 1));
        m_sim->clearEvents();
        runTask(capability.command(*onSite));
        QTRY_COMPARE(wireOf(type), wire);
    }
    QCOMPARE(m_sim->events(QStringLiteral("protocolError")), QList<QJsonObject>());

    if (const auto *light = camera->as<LightCamera>())
        QCOMPARE(
            light->lightOnAtStart() ? QStringLiteral("on") : QStringLiteral("off"), lightOnAtStart);
    else
        QCOMPARE(lightOnAtStart, QStringLiteral("-"));
    if (const auto *stopLoop = camera->as<StopLoopCommand>()) {
        QStringList texts;
        for (const Commands command : stopLoop->blacklistedCommands())
            texts << toString(command);
        QCOMPARE(texts, blacklisted);
    }

    const QString *table = stream == QStringLiteral("hd") ? kHd
        : stream == QStringLiteral("standard")            ? kStandard
                                                          : kPardex;
    auto state = CameraState::fromCamera(camera);
    state = state.copyWith({.ip = QStringLiteral("10.0.0.5")});
    const Credentials customer{QStringLiteral("viewer"), QStringLiteral("s3cret")};
    const Credentials &login = stream == QStringLiteral("pardex")
        ? Settings::current().pardexControllerCredentials
        : customer;
    for (int position = 0; position < 4; ++position) {
        QCOMPARE(camera->rtspUrl(state, customer, position),
            QStringLiteral("rtsp://%1:%2@10.0.0.5:554%3")
                .arg(login.login, login.password, table[position]));
    }
}

void TestCameraCatalogue::createCameraKeepsRecordAndStartsEmpty()
{
    const auto axis = CameraFactory::createCamera(record(QStringLiteral("TESSIL")));
    QCOMPARE(axis->record(), record(QStringLiteral("TESSIL")));
    const auto *tessil = axis->as<CameraAxis>();
    QVERIFY(!tessil->axisServerFirmwareVersion());
    QVERIFY(!tessil->axisServerModel());
    QVERIFY(!tessil->socket());
    QVERIFY(!tessil->axisRelayControl());

    const auto pardex = CameraFactory::createCamera(record(QStringLiteral("Pardex1Rail")));
    QVERIFY(!pardex->as<CameraPardex>()->pardexControl());

    // Each call makes a new camera.
    QVERIFY(CameraFactory::createCamera(record(QStringLiteral("TESSIL"))) != axis);
    QCOMPARE(CameraFactory::types().size(), 29);
}

void TestCameraCatalogue::unknownType_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("lower case") << QStringLiteral("tarsel");
    QTest::newRow("trailing space") << QStringLiteral("TARSEL ");
    QTest::newRow("leading space") << QStringLiteral(" TARSEL");
    QTest::newRow("underscore for hyphen") << QStringLiteral("TARSEL_HD");
    QTest::newRow("case of a suffix") << QStringLiteral("Pardex1rail");
    QTest::newRow("class name") << QStringLiteral("TarselHd");
    QTest::newRow("empty") << QString();
}

void TestCameraCatalogue::unknownType()
{
    QFETCH(QString, type);
    try {
        CameraFactory::createCamera(record(type));
        QFAIL("no error");
    } catch (const OrvantoError &error) {
        QCOMPARE(error.message(), QStringLiteral("Unknown camera type: ") + type);
    }
    QCOMPARE(CameraFactory::modelName(type), QString());
}

void TestCameraCatalogue::jsonRoundTrip()
{
    CameraRecord fields = record(QStringLiteral("Vorel"));
    fields.title = QStringLiteral("Écurie \"nord\"");
    // Beyond 2^53: must not pass through a double.
    fields.webPort = 9007199254740993;
    fields.cameraNumber = -1;
    const auto camera = CameraFactory::createCamera(fields);

    QCOMPARE(camera->toString(),
        QStringLiteral(
            "{\"title\":\"Écurie \\\"nord\\\"\",\"type\":\"Vorel\","
            "\"link\":\"https://example.com/cam\",\"lan\":\"192.168.1.20\","
            "\"wan\":\"203.0.113.7\",\"mac\":\"00408C1A2B3C\",\"webPort\":9007199254740993,"
            "\"commandPort\":4001,\"rtspPort\":554,\"cameraNumber\":-1,"
            "\"relayType\":\"Poussoir\"}"));
    QCOMPARE(Camera::fromJson(camera->toJson()), fields);
    QCOMPARE(Camera::fromJson(json::parse(camera->toString())), fields);
}

void TestCameraCatalogue::jsonRejects_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("valueJson");
    QTest::newRow("port as text") << QStringLiteral("webPort") << QStringLiteral("\"80\"");
    QTest::newRow("port as float") << QStringLiteral("webPort") << QStringLiteral("80.0");
    QTest::newRow("port beyond int64")
        << QStringLiteral("rtspPort") << QStringLiteral("9223372036854775808");
    QTest::newRow("port null") << QStringLiteral("commandPort") << QStringLiteral("null");
    QTest::newRow("title as number") << QStringLiteral("title") << QStringLiteral("7");
    QTest::newRow("mac missing") << QStringLiteral("mac") << QString();
    QTest::newRow("camera number as bool")
        << QStringLiteral("cameraNumber") << QStringLiteral("true");
}

void TestCameraCatalogue::jsonRejects()
{
    QFETCH(QString, key);
    QFETCH(QString, valueJson);
    auto object = record(QStringLiteral("Vorel")).toJson();
    if (valueJson.isEmpty())
        object.erase(key.toStdString());
    else
        object[key.toStdString()] = nlohmann::ordered_json::parse(valueJson.toStdString());
    QVERIFY_THROWS_EXCEPTION(FormatError, Camera::fromJson(object));
}

void TestCameraCatalogue::jsonIgnoresExtraKey()
{
    auto object = record(QStringLiteral("Vorel")).toJson();
    object["colour"] = "red";
    QCOMPARE(Camera::fromJson(object), record(QStringLiteral("Vorel")));
    QVERIFY_THROWS_EXCEPTION(FormatError, Camera::fromJson(nlohmann::ordered_json::array()));
}

void TestCameraCatalogue::textForms()
{
    QCOMPARE(toString(Commands::panLeft), QStringLiteral("Commands.panLeft"));
    QCOMPARE(toString(Commands::tiltDown), QStringLiteral("Commands.tiltDown"));
    QCOMPARE(toString(VideoQuality::low), QStringLiteral("low"));
    QCOMPARE(toString(VideoQuality::extreme), QStringLiteral("extreme"));
    QCOMPARE(videoQualityPosition(VideoQuality::medium), 1);
    QVERIFY(defaultVideoQuality == VideoQuality::extreme);
    QVERIFY(videoQualityFromString(QStringLiteral("high")) == VideoQuality::high);
    QVERIFY(!videoQualityFromString(QStringLiteral("High")));
}

void TestCameraCatalogue::rtspSuffixOnP7304()
{
    const auto camera = CameraFactory::createCamera(record(QStringLiteral("Vorel")));
    auto *axis = camera->as<CameraAxis>();
    const auto state = CameraState::fromCamera(camera).copyWith({.ip = QStringLiteral("10.0.0.5")});
    const Credentials login{QStringLiteral("viewer"), QStringLiteral("s3cret")};
    const QString base = QStringLiteral("rtsp://viewer:s3cret@10.0.0.5:554");
    QCOMPARE(axis->rtspBaseUrl(state, login), base);
    QCOMPARE(axis->rtspSuffix(), QString());

    axis->setAxisServerModel(QStringLiteral("P7305"));
    QCOMPARE(camera->rtspUrl(state, login, 3), base + kStandard[3]);

    axis->setAxisServerModel(QStringLiteral("P7304"));
    QCOMPARE(axis->rtspSuffix(), QStringLiteral("&camera=3"));
    QCOMPARE(camera->rtspUrl(state, login, 3), base + kStandard[3] + QStringLiteral("&camera=3"));
    QCOMPARE(camera->rtspUrl(state, login, 0), base + kStandard[0] + QStringLiteral("&camera=3"));
}

void TestCameraCatalogue::rtspPercentEncodesUserInformation()
{
    const auto camera = CameraFactory::createCamera(record(QStringLiteral("QUIRO-HD")));
    const auto state
        = CameraState::fromCamera(camera).copyWith({.ip = QStringLiteral("cam.example.com")});
    const Credentials login{QStringLiteral("us:er@site"), QStringLiteral("p@ss:w/rd%é ")};
    QCOMPARE(camera->rtspUrl(state, login, 1),
        QStringLiteral("rtsp://us%3Aer%40site:p%40ss%3Aw%2Frd%25%C3%A9%20@cam.example.com:554")
            + kHd[1]);
}

void TestCameraCatalogue::rtspRefusesBadHost_data()
{
    QTest::addColumn<QString>("ip");
    QTest::newRow("path") << QStringLiteral("host/x");
    QTest::newRow("user information") << QStringLiteral("user@host");
    QTest::newRow("port") << QStringLiteral("host:80");
    QTest::newRow("space") << QStringLiteral("a b");
    QTest::newRow("query") << QStringLiteral("host?x");
    QTest::newRow("empty") << QString();
}

void TestCameraCatalogue::rtspRefusesBadHost()
{
    QFETCH(QString, ip);
    const Credentials login{QStringLiteral("viewer"), QStringLiteral("s3cret")};
    for (const char *type : {"Vorel", "Pardex1"}) {
        const auto camera = CameraFactory::createCamera(record(QString::fromLatin1(type)));
        const auto state = CameraState::fromCamera(camera).copyWith({.ip = ip});
        QVERIFY_THROWS_EXCEPTION(OrvantoError, camera->rtspUrl(state, login, 3));
    }
    // No address at all.
    const auto camera = CameraFactory::createCamera(record(QStringLiteral("Vorel")));
    QVERIFY_THROWS_EXCEPTION(
        OrvantoError, camera->rtspUrl(CameraState::fromCamera(camera), login, 3));
}

void TestCameraCatalogue::rtspBaseClass()
{
    const auto camera = std::make_shared<Camera>(record(QStringLiteral("Vorel")));
    const auto state = CameraState::fromCamera(camera).copyWith({.ip = QStringLiteral("10.0.0.5")});
    try {
        camera->rtspUrl(state, {}, 3);
        QFAIL("no error");
    } catch (const OrvantoError &error) {
        QCOMPARE(error.message(), QStringLiteral("rtspUrl not implemented"));
    }
}

void TestCameraCatalogue::maskHidesPasswords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("encoded") << QStringLiteral(
        "Opening rtsp://us%3Aer:p%40ss@10.0.0.5:554/ch1-s1 now")
                             << QStringLiteral(
                                    "Opening rtsp://us%3Aer:***@10.0.0.5:554/ch1-s1 now");
    QTest::newRow("raw at and slash") << QStringLiteral("rtsp://admin:p@s/s@host:554/x")
                                      << QStringLiteral("rtsp://admin:***@host:554/x");
    QTest::newRow("no password") << QStringLiteral("rtsp://host:554/x")
                                 << QStringLiteral("rtsp://host:554/x");
    QTest::newRow("two addresses") << QStringLiteral("a rtsp://u:one@h1/x b http://v:two@h2/y")
                                   << QStringLiteral("a rtsp://u:***@h1/x b http://v:***@h2/y");
}

void TestCameraCatalogue::maskHidesPasswords()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(maskUrlPasswords(text), masked);
    const QUrl url(text.section(QLatin1Char(' '), 1, 1));
    if (url.isValid() && !url.password().isEmpty())
        QVERIFY(!maskUrlPasswords(url.toString(QUrl::FullyEncoded))
                     .contains(url.password(QUrl::FullyEncoded)));
}

ORVANTO_TEST_MAIN(TestCameraCatalogue)

#include "tst_camera_catalogue.moc"
