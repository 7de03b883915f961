#include "sim/simulated_camera.h"

#include <QJsonArray>

#include <algorithm>

namespace sim {

namespace {

constexpr int kPanStep = 5;
constexpr int kTiltStep = 5;
constexpr int kRailTickMs = 100;
constexpr int kRailStep = 1;

bool lightOnAtStart(const QString &type)
{
    static const QStringList types{
        QStringLiteral("Korvel"),
        QStringLiteral("Merrow"),
        QStringLiteral("Grendo"),
        QStringLiteral("Pellam"),
        QStringLiteral("PellamRail"),
        QStringLiteral("TESSIL"),
        QStringLiteral("TESSIL-HD"),
        QStringLiteral("TESSIL-R"),
        QStringLiteral("TESSIL-R-HD"),
    };
    return types.contains(type);
}

} // namespace

QJsonObject CameraSimState::toJson() const
{
    QJsonObject presetObject;
    for (auto it = presets.begin(); it != presets.end(); ++it)
        presetObject.insert(QString::number(it.key()),
            QJsonObject{{QStringLiteral("pan"), it->pan}, {QStringLiteral("tilt"), it->tilt},
                {QStringLiteral("zoom"), it->zoom}, {QStringLiteral("rail"), it->rail}});
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("type"), type},
        {QStringLiteral("server"), serverId},
        {QStringLiteral("camera"), cameraNumber},
        {QStringLiteral("power"), power},
        {QStringLiteral("pan"), position.pan},
        {QStringLiteral("tilt"), position.tilt},
        {QStringLiteral("zoom"), position.zoom},
        {QStringLiteral("rail"), position.rail},
        {QStringLiteral("railDirection"), railDirection},
        {QStringLiteral("movement"), movement},
        {QStringLiteral("light"), light},
        {QStringLiteral("autoMode"), autoMode},
        {QStringLiteral("presets"), presetObject},
        {QStringLiteral("lastRecalledPreset"), lastRecalledPreset},
        {QStringLiteral("lastStoredPreset"), lastStoredPreset},
        {QStringLiteral("lastCommand"), lastCommand},
        {QStringLiteral("commandCount"), commandCount},
    };
}

QString CameraSimState::overlayText() const
{
    const QString rail = railDirection > 0 ? QStringLiteral(">>")
        : railDirection < 0                ? QStringLiteral("<<")
                                           : QStringLiteral("--");
    return QStringLiteral("%1 (%2, camera %3)\n"
                          "power %4   pan %5  tilt %6  zoom x%7\n"
                          "rail %8% %9   light %10   auto %11\n"
                          "preset %12   last: %13")
        .arg(title, type)
        .arg(cameraNumber)
        .arg(power ? QStringLiteral("ON") : QStringLiteral("OFF"))
        .arg(position.pan)
        .arg(position.tilt)
        .arg(position.zoom)
        .arg(position.rail)
        .arg(rail, light ? QStringLiteral("ON") : QStringLiteral("OFF"),
            autoMode ? QStringLiteral("ON") : QStringLiteral("OFF"),
            lastRecalledPreset >= 0 ? QString::number(lastRecalledPreset) : QStringLiteral("-"),
            lastCommand.isEmpty() ? QStringLiteral("-") : lastCommand);
}

SimulatedCamera::SimulatedCamera(QString title, QString type, QString serverId, int cameraNumber,
    bool alwaysPowered, QObject *parent)
    : QObject(parent)
    , m_alwaysPowered(alwaysPowered)
{
    m_state.title = std::move(title);
    m_state.type = std::move(type);
    m_state.serverId = std::move(serverId);
    m_state.cameraNumber = cameraNumber;
    m_state.power = alwaysPowered;
    m_state.light = lightOnAtStart(m_state.type);
    m_railTimer.setInterval(kRailTickMs);
    connect(&m_railTimer, &QTimer::timeout, this, &SimulatedCamera::railStep);
}

int SimulatedCamera::lightPort(const QString &serverProductNumber) const
{
    const QString &t = m_state.type;
    if (t.startsWith(QLatin1String("FennorIp")))
        return 1;
    if (t.startsWith(QLatin1String("Fennor")))
        return 0;
    if ((t.startsWith(QLatin1String("Vorel")) || t.startsWith(QLatin1String("QUIRO")))
        && serverProductNumber == QLatin1String("P7304"))
        return m_state.cameraNumber - 1;
    return -1;
}

void SimulatedCamera::setLight(bool on)
{
    if (m_state.light == on)
        return;
    m_state.light = on;
    Q_EMIT changed();
}

void SimulatedCamera::powerOff()
{
    m_state.power = m_alwaysPowered;
    m_state.railDirection = 0;
    m_state.movement.clear();
    m_railTimer.stop();
    Q_EMIT changed();
}

QString SimulatedCamera::apply(const QString &command, int argument)
{
    CameraSimState &s = m_state;
    const auto done = [&]() -> QString {
        s.lastCommand
            = command == QLatin1String("goToPreset") || command == QLatin1String("setPreset")
            ? QStringLiteral("%1(%2)").arg(command).arg(argument)
            : command;
        ++s.commandCount;
        Q_EMIT changed();
        return {};
    };
    if (command == QLatin1String("on")) {
        s.power = true;
        return done();
    }
    if (command == QLatin1String("off")) {
        s.power = m_alwaysPowered;
        s.railDirection = 0;
        s.movement.clear();
        m_railTimer.stop();
        return done();
    }
    if (!s.power)
        return QStringLiteral("camera is off");

    const auto pan
        = [&](int delta) { s.position.pan = std::clamp(s.position.pan + delta, -180, 180); };
    const auto tilt
        = [&](int delta) { s.position.tilt = std::clamp(s.position.tilt + delta, -90, 90); };
    if (command == QLatin1String("panLeft") || command == QLatin1String("panRight")
        || command == QLatin1String("tiltUp") || command == QLatin1String("tiltDown")) {
        if (command == QLatin1String("panLeft"))
            pan(-kPanStep);
        else if (command == QLatin1String("panRight"))
            pan(kPanStep);
        else if (command == QLatin1String("tiltUp"))
            tilt(kTiltStep);
        else
            tilt(-kTiltStep);
        s.movement = command;
        s.autoMode = false;
        return done();
    }
    if (command == QLatin1String("zoomPlus") || command == QLatin1String("zoomMinus")) {
        s.position.zoom
            = std::clamp(s.position.zoom + (command == QLatin1String("zoomPlus") ? 1 : -1), 1, 20);
        s.movement = command;
        return done();
    }
    if (command == QLatin1String("stopCommandLoop")) {
        s.movement.clear();
        return done();
    }
    if (command == QLatin1String("forward") || command == QLatin1String("backward")) {
        s.railDirection = command == QLatin1String("forward") ? 1 : -1;
        m_railTimer.start();
        return done();
    }
    if (command == QLatin1String("stop")) {
        s.railDirection = 0;
        m_railTimer.stop();
        return done();
    }
    if (command == QLatin1String("toggleLight")) {
        s.light = !s.light;
        return done();
    }
    if (command == QLatin1String("lightOn") || command == QLatin1String("lightOff")) {
        s.light = command == QLatin1String("lightOn");
        return done();
    }
    if (command == QLatin1String("auto")) {
        s.autoMode = !s.autoMode;
        return done();
    }
    if (command == QLatin1String("setPreset")) {
        s.presets.insert(argument, s.position);
        s.lastStoredPreset = argument;
        return done();
    }
    if (command == QLatin1String("goToPreset")) {
        if (!s.presets.contains(argument)) {
            s.lastRecalledPreset = argument;
            done();
            return QStringLiteral("preset %1 was never stored").arg(argument);
        }
        const int rail = s.position.rail;
        s.position = s.presets.value(argument);
        s.position.rail = rail; // presets belong to the head, not to the carriage
        s.lastRecalledPreset = argument;
        return done();
    }
    return QStringLiteral("unknown command %1").arg(command);
}

void SimulatedCamera::railStep()
{
    CameraSimState &s = m_state;
    const int next = std::clamp(s.position.rail + s.railDirection * kRailStep, 0, 100);
    if (next == s.position.rail) {
        m_railTimer.stop();
        return;
    }
    s.position.rail = next;
    Q_EMIT changed();
}

} // namespace sim
