#include "support/test_main.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_factory.h"
#include "model/camera/camera_state.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/axis_auto_camera.h"
#include "model/camera_features/axis_fennor_ip_light_camera.h"
#include "model/camera_features/axis_fennor_light_camera.h"
#include "model/camera_features/axis_grendo_light_camera.h"
#include "model/camera_features/axis_merrow_joystick_camera.h"
#include "model/camera_features/axis_merrow_zoomable_camera.h"
#include "model/camera_features/axis_pellam_light_camera.h"
#include "model/camera_features/axis_presets_camera.h"
#include "model/camera_features/axis_rail_camera.h"
#include "model/camera_features/axis_relay_camera.h"
#include "model/camera_features/axis_vorel_joystick_camera.h"
#include "model/camera_features/axis_vorel_light_camera.h"
#include "model/camera_features/axis_vorel_stop_loop_command.h"
#include "model/camera_features/axis_vorel_zoomable_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/pardex_joystick_camera.h"
#include "model/camera_features/pardex_light_camera.h"
#include "model/camera_features/pardex_presets_camera.h"
#include "model/camera_features/pardex_rail_camera.h"
#include "model/camera_features/pardex_stop_loop_command.h"
#include "model/camera_features/pardex_zoomable_camera.h"
#include "model/camera_models/fennor_ip_hd.h"
#include "model/camera_models/fennor_ip_hd_rail.h"
#include "model/camera_models/fennor_rail.h"
#include "model/camera_models/grendo.h"
#include "model/camera_models/korvel.h"
#include "model/camera_models/pardex1_rail.h"
#include "model/camera_models/pellam_rail.h"
#include "model/camera_models/quiro_hd.h"
#include "model/camera_models/quiro_r_hd.h"
#include "model/camera_models/sellic.h"
#include "model/camera_models/sellic_ip_hd.h"
#include "model/camera_models/tarsel_hd.h"
#include "model/camera_models/tarsel_r_hd.h"
#include "model/camera_models/tessil_hd.h"
#include "model/camera_models/tessil_r_hd.h"
#include "settings/settings.h"
#include "utils/json.h"
#include "utils/secret_mask.h"

#include <functional>
#include <map>
#include <typeindex>

namespace {

struct ClassInfo
{
    std::type_index type;
    std::function<bool(const Camera &)> is;
};

template<typename T> ClassInfo info()
{
    return {typeid(T), [](const Camera &camera) { return camera.is<T>(); }};
}

// Every class of the catalogue and the two server bases, by name.
const std::map<QString, ClassInfo> &classes()
{
    static const std::map<QString, ClassInfo> all{
        {QStringLiteral("CameraAxis"), info<CameraAxis>()},
        {QStringLiteral("CameraPardex"), info<CameraPardex>()},
        {QStringLiteral("Korvel"), info<Korvel>()},
        {QStringLiteral("Tarsel"), info<Tarsel>()},
        {QStringLiteral("TarselHd"), info<TarselHd>()},
        {QStringLiteral("TarselR"), info<TarselR>()},
        {QStringLiteral("TarselRHD"), info<TarselRHD>()},
        {QStringLiteral("Pellam"), info<Pellam>()},
        {QStringLiteral("PellamRail"), info<PellamRail>()},
        {QStringLiteral("Vorel"), info<Vorel>()},
        {QStringLiteral("VorelRail"), info<VorelRail>()},
        {QStringLiteral("Quiro"), info<Quiro>()},
        {QStringLiteral("QuiroHd"), info<QuiroHd>()},
        {QStringLiteral("QuiroR"), info<QuiroR>()},
        {QStringLiteral("QuiroRHD"), info<QuiroRHD>()},
        {QStringLiteral("Merrow"), info<Merrow>()},
        {QStringLiteral("Tessil"), info<Tessil>()},
        {QStringLiteral("TessilHD"), info<TessilHD>()},
        {QStringLiteral("TessilR"), info<TessilR>()},
        {QStringLiteral("TessilRHD"), info<TessilRHD>()},
        {QStringLiteral("Grendo"), info<Grendo>()},
        {QStringLiteral("Sellic"), info<Sellic>()},
        {QStringLiteral("SellicIpHd"), info<SellicIpHd>()},
        {QStringLiteral("Fennor"), info<Fennor>()},
        {QStringLiteral("FennorRail"), info<FennorRail>()},
        {QStringLiteral("FennorIp"), info<FennorIp>()},
        {QStringLiteral("FennorIpHd"), info<FennorIpHd>()},
        {QStringLiteral("FennorIpRail"), info<FennorIpRail>()},
        {QStringLiteral("FennorIpHdRail"), info<FennorIpHdRail>()},
        {QStringLiteral("Pardex1"), info<Pardex1>()},
        {QStringLiteral("Pardex1Rail"), info<Pardex1Rail>()},
    };
    return all;
}

// One capability column of the catalogue: its test and the feature class behind each family name.
struct Capability
{
    std::function<const CameraFeature *(const Camera &)> as;
    std::map<QString, std::type_index> families;
};

template<typename T> std::function<const CameraFeature *(const Camera &)> asCapability()
{
    return [](const Camera &camera) -> const CameraFeature * { return camera.as<T>(); };
}

const std::vector<Capability> &capabilities()
{
    static const std::vector<Capability> all{
        {asCapability<OnOffCamera>(), {{QStringLiteral("yes"), typeid(OnOffCamera)}}},
        {asCapability<RelayCamera>(), {{QStringLiteral("yes"), typeid(AxisRelayCamera)}}},
        {asCapability<JoystickCamera>(),
            {{QStringLiteral("Merrow"), typeid(AxisMerrowJoystickCamera)},
                {QStringLiteral("Vorel"), typeid(AxisVorelJoystickCamera)},
                {QStringLiteral("Pardex"), typeid(PardexJoystickCamera)}}},
        {asCapability<ZoomableCamera>(),
            {{QStringLiteral("Merrow"), typeid(AxisMerrowZoomableCamera)},
                {QStringLiteral("Vorel"), typeid(AxisVorelZoomableCamera)},
                {QStringLiteral("Pardex"), typeid(PardexZoomableCamera)}}},
        {asCapability<LightCamera>(),
            {{QStringLiteral("Grendo"), typeid(AxisGrendoLightCamera)},
                {QStringLiteral("Pellam"), typeid(AxisPellamLightCamera)},
                {QStringLiteral("Vorel"), typeid(AxisVorelLightCamera)},
                {QStringLiteral("Fennor"), typeid(AxisFennorLightCamera)},
                {QStringLiteral("FennorIp"), typeid(AxisFennorIpLightCamera)},
                {QStringLiteral("Pardex"), typeid(PardexLightCamera)}}},
        {asCapability<RailCamera>(),
            {{QStringLiteral("Axis"), typeid(AxisRailCamera)},
                {QStringLiteral("Pardex"), typeid(PardexRailCamera)}}},
        {asCapability<PresetsCamera>(),
            {{QStringLiteral("Axis"), typeid(AxisPresetsCamera)},
                {QStringLiteral("Pardex"), typeid(PardexPresetsCamera)}}},
        {asCapability<AutoCamera>(), {{QStringLiteral("yes"), typeid(AxisAutoCamera)}}},
        {asCapability<StopLoopCommand>(),
            {{QStringLiteral("Vorel"), typeid(AxisVorelStopLoopCommand)},
                {QStringLiteral("Pardex"), typeid(PardexStopLoopCommand)}}},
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

const QStringList kAllCommands{QStringLiteral("Commands.panLeft"),
    QStringLiteral("Commands.panRight"), QStringLiteral("Commands.tiltUp"),
    QStringLiteral("Commands.tiltDown")};

} // namespace

class TestCameraCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

void TestCameraCatalogue::catalogue_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("ancestors");
    // On/off, relays, pan and tilt, zoom, light, rail, presets, auto, stop-loop.
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("lightOnAtStart");
    QTest::addColumn<QStringList>("blacklisted");

    const QStringList none;
    const auto row = [](const char *type, const char *className, const QStringList &ancestors,
                         const QString &families, const char *stream, const char *light,
                         const QStringList &blacklisted = {}) {
        QTest::newRow(type) << QString::fromLatin1(className) << ancestors
                            << families.split(QLatin1Char(' ')) << QString::fromLatin1(stream)
                            << QString::fromLatin1(light) << blacklisted;
    };
    const QStringList axis{QStringLiteral("CameraAxis")};
    const QStringList pardex{QStringLiteral("CameraPardex")};
    const auto chain = [](const QStringList &base, std::initializer_list<const char *> names) {
        QStringList result = base;
        for (const char *name : names)
            result << QString::fromLatin1(name);
        return result;
    };

    // clang-format off
    // type, class, ancestors;
    //     on/off relays pan-tilt zoom light rail presets auto stop-loop, stream, light at start
    row("Korvel", "Korvel", axis,
        "yes yes Merrow Merrow Grendo Axis no no no", "standard", "on");
    row("TARSEL", "Tarsel", axis,
        "yes yes no no no no no no no", "standard", "-");
    row("TARSEL-HD", "TarselHd", chain(axis, {"Tarsel"}),
        "yes yes no no no no no no no", "hd", "-");
    row("TARSEL-R", "TarselR", chain(axis, {"Tarsel"}),
        "yes yes no no no Axis no no no", "standard", "-");
    row("TARSEL-R-HD", "TarselRHD", chain(axis, {"Tarsel", "TarselR"}),
        "yes yes no no no Axis no no no", "hd", "-");
    row("Pellam", "Pellam", axis,
        "yes yes Vorel Vorel Pellam no Axis no Vorel", "standard", "on", none);
    row("PellamRail", "PellamRail", chain(axis, {"Pellam"}),
        "yes yes Vorel Vorel Pellam Axis Axis no Vorel", "standard", "on", none);
    row("Vorel", "Vorel", axis,
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "standard", "off", none);
    row("VorelRail", "VorelRail", chain(axis, {"Vorel"}),
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "standard", "off", none);
    row("QUIRO", "Quiro", chain(axis, {"Vorel"}),
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "standard", "off", none);
    row("QUIRO-HD", "QuiroHd", chain(axis, {"Vorel", "Quiro"}),
        "yes yes Vorel Vorel Vorel no Axis no Vorel", "hd", "off", none);
    row("QUIRO-R", "QuiroR", chain(axis, {"Vorel", "VorelRail"}),
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "standard", "off", none);
    row("QUIRO-R-HD", "QuiroRHD", chain(axis, {"Vorel", "VorelRail", "QuiroR"}),
        "yes yes Vorel Vorel Vorel Axis Axis no Vorel", "hd", "off", none);
    row("Merrow", "Merrow", axis,
        "yes yes Merrow Merrow Grendo no no yes no", "standard", "on");
    row("TESSIL", "Tessil", chain(axis, {"Merrow"}),
        "yes yes Merrow Vorel Grendo no no yes Vorel", "standard", "on", kAllCommands);
    row("TESSIL-HD", "TessilHD", chain(axis, {"Merrow", "Tessil"}),
        "yes yes Merrow Vorel Grendo no no yes Vorel", "hd", "on", kAllCommands);
    row("TESSIL-R", "TessilR", chain(axis, {"Merrow", "Tessil"}),
        "yes yes Merrow Vorel Grendo Axis no yes Vorel", "standard", "on", kAllCommands);
    row("TESSIL-R-HD", "TessilRHD", chain(axis, {"Merrow", "Tessil", "TessilR"}),
        "yes yes Merrow Vorel Grendo Axis no yes Vorel", "hd", "on", kAllCommands);
    row("Grendo", "Grendo", axis,
        "yes yes Merrow Merrow Grendo Axis no yes no", "standard", "on");
    row("Sellic", "Sellic", axis,
        "yes yes no no no no no no no", "standard", "-");
    row("SellicIPHD", "SellicIpHd", axis,
        "yes no no no no no no no no", "hd", "-");
    row("Fennor", "Fennor", axis,
        "yes no no no Fennor no no no no", "standard", "off");
    row("FennorRail", "FennorRail", chain(axis, {"Fennor"}),
        "yes no no no Fennor Axis no no no", "standard", "off");
    row("FennorIp", "FennorIp", axis,
        "yes no no no FennorIp no no no no", "standard", "off");
    row("FennorIpHD", "FennorIpHd", chain(axis, {"FennorIp"}),
        "yes no no no FennorIp no no no no", "hd", "off");
    row("FennorIpRail", "FennorIpRail", chain(axis, {"FennorIp"}),
        "yes no no no FennorIp Axis no no no", "standard", "off");
    row("FennorIpHDRail", "FennorIpHdRail", chain(axis, {"FennorIp", "FennorIpRail"}),
        "yes no no no FennorIp Axis no no no", "hd", "off");
    row("Pardex1", "Pardex1", pardex,
        "no no Pardex Pardex Pardex Pardex Pardex no Pardex", "pardex", "off", none);
    row("Pardex1Rail", "Pardex1Rail", chain(pardex, {"Pardex1"}),
        "no no Pardex Pardex Pardex Pardex Pardex no Pardex", "pardex", "off", none);
    // clang-format on
}

void TestCameraCatalogue::catalogue()
{
    QFETCH(QString, className);
    QFETCH(QStringList, ancestors);
    QFETCH(QStringList, families);
    QFETCH(QString, stream);
    QFETCH(QString, lightOnAtStart);
    QFETCH(QStringList, blacklisted);

    const QString type = QString::fromLatin1(QTest::currentDataTag());
    const auto camera = CameraFactory::createCamera(record(type));
    QVERIFY(camera);
    QCOMPARE(camera->type(), type);

    QVERIFY2(
        std::type_index(typeid(*camera)) == classes().at(className).type, qPrintable(className));
    QCOMPARE(CameraFactory::modelName(type), className);
    const QStringList chain = ancestors + QStringList{className};
    for (const auto &[name, info] : classes())
        QVERIFY2(info.is(*camera) == chain.contains(name), qPrintable(name));

    QCOMPARE(families.size(), qsizetype(capabilities().size()));
    for (std::size_t i = 0; i < capabilities().size(); ++i) {
        const Capability &capability = capabilities()[i];
        const QString family = families[qsizetype(i)];
        const CameraFeature *feature = capability.as(*camera);
        if (family == QStringLiteral("no")) {
            QVERIFY2(!feature, qPrintable(QStringLiteral("capability %1").arg(i)));
            continue;
        }
        QVERIFY2(feature, qPrintable(QStringLiteral("capability %1").arg(i)));
        QVERIFY2(std::type_index(typeid(*feature)) == capability.families.at(family),
            qPrintable(QStringLiteral("capability %1 is not %2").arg(i).arg(family)));
    }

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
