/*
 * Models one camera as a plain state plus a table of named commands that change it. apply() checks
 * the power, looks the command up, runs it, records it and emits changed(); setLight() and
 * powerOff() change the state from outside that path. While the carriage is driven, a timer calls
 * railStep(), which moves it and emits changed() on its own. The helpers and table entries never
 * emit the signal themselves, so a command gives one signal, sent once the state is complete.
 */
#include "sim/simulated_camera.h"

#include <QJsonArray>

#include <algorithm>

namespace sim {

namespace {

// Degrees added by one pan command; the client's held button moves the head by repeating the
// command.
constexpr int kPanStep = 5;
constexpr int kTiltStep = 5;
// With one step per 100 ms tick, the carriage goes from the middle, 50, to the end, 100, in about
// five seconds.
constexpr int kRailTickMs = 100;
constexpr int kRailStep = 1;

// Matches whole type names, unlike lightPort(), which matches prefixes: a variant with a suffix
// has to be listed by itself or it starts with its light off.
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

// A held movement of the head: it leaves automatic mode.
QString panBy(CameraSimState &s, const QString &command, int delta)
{
    // The head stops at its limit instead of turning round: from 178, a step of 5 gives 180, not
    // -177.
    s.position.pan = std::clamp(s.position.pan + delta, -180, 180);
    s.movement = command;
    s.autoMode = false;
    return {};
}

// Works as panBy() does, with a range of 90 degrees either side of level; up is positive.
QString tiltBy(CameraSimState &s, const QString &command, int delta)
{
    s.position.tilt = std::clamp(s.position.tilt + delta, -90, 90);
    s.movement = command;
    s.autoMode = false;
    return {};
}

// Unlike pan and tilt, zooming leaves automatic mode as it is. The factor stays between 1 and 20,
// so zooming out at 1 changes only `movement`.
QString zoomBy(CameraSimState &s, const QString &command, int delta)
{
    s.position.zoom = std::clamp(s.position.zoom + delta, 1, 20);
    s.movement = command;
    return {};
}

} // namespace

QJsonObject CameraSimState::toJson() const
{
    // JSON keys are strings, so preset 3 is written under "3".
    QJsonObject presetObject;
    for (auto it = presets.begin(); it != presets.end(); ++it)
        presetObject.insert(QString::number(it.key()),
            QJsonObject{{QStringLiteral("pan"), it->pan}, {QStringLiteral("tilt"), it->tilt},
                {QStringLiteral("zoom"), it->zoom}, {QStringLiteral("rail"), it->rail}});
    // The preset fields hold -1 until a preset is first recalled or stored.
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

// The markers %1 to %13 are filled in order by the chained arg() calls, so a new field means
// renumbering the ones after it. In "%8% %9" the second percent sign is literal: a carriage in the
// middle, driven forward, reads "50% >>".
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
    // A camera without a power switch is on from the start; any other waits for the "on" command.
    m_state.power = alwaysPowered;
    // Must follow the move above: the `type` parameter is moved from by then, so the name is read
    // from the state.
    m_state.light = lightOnAtStart(m_state.type);
    m_railTimer.setInterval(kRailTickMs);
    connect(&m_railTimer, &QTimer::timeout, this, &SimulatedCamera::railStep);
}

// Tells which I/O port switches the light, or -1 when none does.
int SimulatedCamera::lightPort(const QString &serverProductNumber) const
{
    const QString &t = m_state.type;
    // Tested before the shorter prefix, which "FennorIp" also starts with and which would give
    // port 0 instead of 1.
    if (t.startsWith(QLatin1String("FennorIp")))
        return 1;
    if (t.startsWith(QLatin1String("Fennor")))
        return 0;
    // On this multi-camera server each camera has its own port, counted from 0: camera 2 has port
    // 1. On any other server these types have no light port.
    if ((t.startsWith(QLatin1String("Vorel")) || t.startsWith(QLatin1String("QUIRO")))
        && serverProductNumber == QLatin1String("P7304"))
        return m_state.cameraNumber - 1;
    return -1;
}

// Bypasses apply(): it works with the power off and leaves lastCommand and commandCount alone.
// changed() is emitted only when the light really changes, so setting the same level again is
// silent.
void SimulatedCamera::setLight(bool on)
{
    if (m_state.light == on)
        return;
    m_state.light = on;
    Q_EMIT changed();
}

void SimulatedCamera::powerOff()
{
    switchOff();
    Q_EMIT changed();
}

// Shared by powerOff() and the "off" command. It emits nothing, because each caller emits
// changed() itself and the command would otherwise signal twice.
void SimulatedCamera::switchOff()
{
    // An always-powered camera stays on here, but its movement and its carriage still stop.
    // Position, light, automatic mode and presets outlive a power cut.
    m_state.power = m_alwaysPowered;
    m_state.railDirection = 0;
    m_state.movement.clear();
    m_railTimer.stop();
}

// Each command changes the camera and says why it had no effect, or "" when it took effect.
struct SimulatedCamera::Command
{
    // False only for "on" and "off", which must also work while the camera is off.
    bool needsPower = true;
    // A plain function pointer, so table entries cannot capture anything: the camera comes in as a
    // parameter.
    QString (*run)(SimulatedCamera &camera, const QString &command, int argument) = nullptr;
};

const QHash<QString, SimulatedCamera::Command> &SimulatedCamera::commands()
{
    using Camera = SimulatedCamera;
    // Built on the first call and shared by all cameras, so it must hold nothing that belongs to
    // one camera.
    static const QHash<QString, Command> table{
        {QStringLiteral("on"),
            {false,
                [](Camera &c, const QString &, int) {
                    c.m_state.power = true;
                    return QString();
                }}},
        {QStringLiteral("off"),
            {false,
                [](Camera &c, const QString &, int) {
                    c.switchOff();
                    return QString();
                }}},
        {QStringLiteral("panLeft"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return panBy(c.m_state, command, -kPanStep);
                }}},
        {QStringLiteral("panRight"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return panBy(c.m_state, command, kPanStep);
                }}},
        {QStringLiteral("tiltUp"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return tiltBy(c.m_state, command, kTiltStep);
                }}},
        {QStringLiteral("tiltDown"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return tiltBy(c.m_state, command, -kTiltStep);
                }}},
        {QStringLiteral("zoomPlus"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return zoomBy(c.m_state, command, 1);
                }}},
        {QStringLiteral("zoomMinus"),
            {true,
                [](Camera &c, const QString &command, int) {
                    return zoomBy(c.m_state, command, -1);
                }}},
        {QStringLiteral("stopCommandLoop"),
            {true,
                [](Camera &c, const QString &, int) {
                    // Ends a held pan, tilt or zoom. The carriage is separate and keeps travelling
                    // until "stop".
                    c.m_state.movement.clear();
                    return QString();
                }}},
        {QStringLiteral("forward"),
            {true,
                [](Camera &c, const QString &, int) {
                    // Sets only the direction and starts the timer: the first step comes one tick
                    // later, from railStep(). Calling start() while the timer runs begins the
                    // interval again.
                    c.m_state.railDirection = 1;
                    c.m_railTimer.start();
                    return QString();
                }}},
        {QStringLiteral("backward"),
            {true,
                [](Camera &c, const QString &, int) {
                    c.m_state.railDirection = -1;
                    c.m_railTimer.start();
                    return QString();
                }}},
        {QStringLiteral("stop"),
            {true,
                [](Camera &c, const QString &, int) {
                    c.m_state.railDirection = 0;
                    c.m_railTimer.stop();
                    return QString();
                }}},
        {QStringLiteral("toggleLight"),
            {true,
                [](Camera &c, const QString &, int) {
                    c.m_state.light = !c.m_state.light;
                    return QString();
                }}},
        {QStringLiteral("lightOn"),
            {true,
                [](Camera &c, const QString &, int) {
                    c.m_state.light = true;
                    return QString();
                }}},
        {QStringLiteral("lightOff"),
            {true,
                [](Camera &c, const QString &, int) {
                    c.m_state.light = false;
                    return QString();
                }}},
        {QStringLiteral("auto"),
            {true,
                [](Camera &c, const QString &, int) {
                    // A toggle, although its name reads like a setting: sending it twice restores
                    // the mode. Pan and tilt commands also switch the mode off.
                    c.m_state.autoMode = !c.m_state.autoMode;
                    return QString();
                }}},
        {QStringLiteral("setPreset"),
            {true,
                [](Camera &c, const QString &, int preset) {
                    // Storing under a number already in use replaces the earlier position.
                    c.m_state.presets.insert(preset, c.m_state.position);
                    c.m_state.lastStoredPreset = preset;
                    return QString();
                }}},
        {QStringLiteral("goToPreset"),
            {true,
                [](Camera &c, const QString &, int preset) {
                    CameraSimState &s = c.m_state;
                    // Recorded before the lookup, so the state and the overlay show the number
                    // asked for even when nothing is stored under it.
                    s.lastRecalledPreset = preset;
                    if (!s.presets.contains(preset))
                        return QStringLiteral("preset %1 was never stored").arg(preset);
                    // With the carriage at 70, recalling a preset stored at pan 10 and rail 50
                    // gives pan 10 and rail 70.
                    const int rail = s.position.rail;
                    s.position = s.presets.value(preset);
                    s.position.rail = rail; // presets belong to the head, not to the carriage
                    return QString();
                }}},
    };
    return table;
}

// Returns early, without recording or signalling anything, when the camera is off or the command
// is unknown. Once a command has run, it is counted and signalled even if it returns a reason:
// recalling preset 7 before it was stored still leaves "goToPreset(7)" as the last command.
QString SimulatedCamera::apply(const QString &command, int argument)
{
    const auto found = commands().constFind(command);
    const bool known = found != commands().constEnd();
    // The power is checked first, so an unknown command sent to a camera that is off gets "camera
    // is off". Testing !known before found->needsPower keeps the end iterator from being
    // dereferenced.
    if (!m_state.power && (!known || found->needsPower))
        return QStringLiteral("camera is off");
    if (!known)
        return QStringLiteral("unknown command %1").arg(command);
    const QString why = found->run(*this, command, argument);
    // Only the preset commands use the argument, so only they are recorded with it, as in
    // "setPreset(3)".
    m_state.lastCommand
        = command == QLatin1String("goToPreset") || command == QLatin1String("setPreset")
        ? QStringLiteral("%1(%2)").arg(command).arg(argument)
        : command;
    ++m_state.commandCount;
    Q_EMIT changed();
    return why;
}

void SimulatedCamera::railStep()
{
    CameraSimState &s = m_state;
    const int next = std::clamp(s.position.rail + s.railDirection * kRailStep, 0, 100);
    // The carriage is at the end of the rail. From 98 going forward, two ticks reach 100 and the
    // third finds no change, so the timer stops and no signal is sent.
    if (next == s.position.rail) {
        m_railTimer.stop();
        return;
    }
    s.position.rail = next;
    Q_EMIT changed();
}

} // namespace sim
