/*
 * Runs camera operations given as lines of text and prints the result of each. A line is split
 * into words, its first word is looked up in a table, the rest is checked against that row, and
 * the row's function is awaited. Some rows call a capability of the camera directly; others go
 * through the view model or through the motion buttons, which act as pressed and released
 * controls. Problems travel as exceptions up to the single place that prints the error line and
 * gives false. Relay switching also starts a timer, which settleRelays uses to give a relay time
 * to go off.
 */
#include "control_session.h"

#include "console.h"
#include "exceptions/orvanto_error.h"
#include "interruption.h"
#include "model/camera_features/auto_camera.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_features/light_camera.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/presets_camera.h"
#include "model/camera_features/rail_camera.h"
#include "model/camera_features/relay_camera.h"
#include "model/camera_features/stop_loop_command.h"
#include "model/camera_features/zoomable_camera.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/controls/motion_controls.h"
#include "view_model/user_view_model.h"

#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>

namespace {

// Presets are numbered from 0, so the highest is 6. The help texts in the table spell the range
// out and must change with this number.
constexpr int kPresetCount = 7;
// One day, 86,400,000 ms, which fits in the int that the argument is parsed into.
constexpr int kLongestWait = 24 * 3600 * 1000;
// The operations whose buttons hold and tap press.
const char *const kMotionOperations[]
    = {"panLeft", "panRight", "tiltUp", "tiltDown", "zoomPlus", "zoomMinus", "forward", "backward"};

// The help and the error message share this text, built from the same list that parseArguments
// checks against.
QString motionOperationsText()
{
    QStringList names;
    for (const char *name : kMotionOperations)
        names << QLatin1String(name);
    return names.join(QStringLiteral(", "));
}
constexpr int kRelayCount = 2;
// Longer than the one second a push-button relay stays on.
constexpr std::chrono::milliseconds kRelaySettle{1500};

// Gives a reference, so the table rows can call the capability without a null test of their own.
// The exception ends up as "error: not supported" for that line.
template<typename Capability> Capability &require(Camera &camera)
{
    auto *capability = camera.as<Capability>();
    if (!capability)
        throw OrvantoError(QStringLiteral("not supported"));
    return *capability;
}

} // namespace

// The view model is dereferenced here for its camera, so it must not be null at construction;
// perform tests it again before each operation. The interruption may be null: sleep then uses a
// plain timer.
ControlSession::ControlSession(
    Console &console, CameraViewModel *viewModel, UserViewModel *user, Interruption *interruption)
    : m_console(console)
    , m_viewModel(viewModel)
    , m_user(user)
    , m_controls(std::make_unique<MotionControls>(viewModel->state()->camera))
    , m_interruption(interruption)
{
}

ControlSession::~ControlSession()
{
    // A session destroyed in the middle of a press still lets go of its buttons.
    m_controls->releaseAll();
}

QCoro::Task<bool> ControlSession::run(QString line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    // A blank line counts as success and prints nothing, not even "ok".
    if (words.isEmpty())
        co_return true;
    const QString name = words.takeFirst();
    // The exception is kept for later because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        co_await perform(name, words);
    } catch (...) {
        failure = std::current_exception();
    }
    // Awaited after a failure as well as after a success, and before the result line, so that "ok"
    // or "error: " comes last for the operation.
    co_await settleDetachedTasks();
    if (failure) {
        m_console.out(QStringLiteral("error: ") + describeException(failure));
        co_return false;
    }
    m_console.out(QStringLiteral("ok"));
    co_return true;
}

// Built once, on the first call, and kept for the program's life, so perform can hold a row across
// its waits. The functions capture nothing and get the session, the camera and the checked
// arguments as parameters.
const std::vector<ControlSession::Operation> &ControlSession::operations()
{
    using K = ArgumentKind;
    using S = ControlSession;
    using A = Arguments;
    // A row reads: name, argument syntax for the help, kind of argument, lowest and highest
    // number, help, function. For "goToPreset 3" the kind is number, 3 lies within 0 to 6, and the
    // function gets it as a.number. Rows without a number carry 0, 0, which is not looked at.
    static const std::vector<Operation> table{
        {"on", "", K::none, 0, 0, "switch the camera on",
            [](S &, Camera &c, A) { return require<OnOffCamera>(c).on(); }},
        {"off", "", K::none, 0, 0, "switch the camera off",
            [](S &, Camera &c, A) { return require<OnOffCamera>(c).off(); }},
        {"panLeft", "", K::none, 0, 0, "send one pan to the left",
            [](S &, Camera &c, A) { return require<JoystickCamera>(c).panLeft(); }},
        {"panRight", "", K::none, 0, 0, "send one pan to the right",
            [](S &, Camera &c, A) { return require<JoystickCamera>(c).panRight(); }},
        {"tiltUp", "", K::none, 0, 0, "send one tilt up",
            [](S &, Camera &c, A) { return require<JoystickCamera>(c).tiltUp(); }},
        {"tiltDown", "", K::none, 0, 0, "send one tilt down",
            [](S &, Camera &c, A) { return require<JoystickCamera>(c).tiltDown(); }},
        {"zoomPlus", "", K::none, 0, 0, "send one zoom in",
            [](S &, Camera &c, A) { return require<ZoomableCamera>(c).zoomPlus(); }},
        {"zoomMinus", "", K::none, 0, 0, "send one zoom out",
            [](S &, Camera &c, A) { return require<ZoomableCamera>(c).zoomMinus(); }},
        {"forward", "", K::none, 0, 0, "move forward along the rail",
            [](S &, Camera &c, A) { return require<RailCamera>(c).forward(); }},
        {"backward", "", K::none, 0, 0, "move backward along the rail",
            [](S &, Camera &c, A) { return require<RailCamera>(c).backward(); }},
        {"stop", "", K::none, 0, 0, "stop on the rail",
            [](S &, Camera &c, A) { return require<RailCamera>(c).stop(); }},
        {"lightOn", "", K::none, 0, 0, "switch the light on",
            [](S &, Camera &c, A) { return require<LightCamera>(c).lightOn(); }},
        {"lightOff", "", K::none, 0, 0, "switch the light off",
            [](S &, Camera &c, A) { return require<LightCamera>(c).lightOff(); }},
        {"auto", "", K::none, 0, 0, "send the automatic-mode command",
            [](S &, Camera &c, A) { return require<AutoCamera>(c).autoMode(); }},
        {"stopCommandLoop", "", K::none, 0, 0, "end a movement that goes on by itself",
            [](S &, Camera &c, A) { return require<StopLoopCommand>(c).stopCommandLoop(); }},
        {"goToPreset", "N", K::number, 0, kPresetCount - 1, "go to preset N (0 to 6)",
            [](S &, Camera &c, A a) { return require<PresetsCamera>(c).goToPreset(a.number); }},
        {"setPreset", "N", K::number, 0, kPresetCount - 1,
            "store the position as preset N (0 to 6)",
            [](S &, Camera &c, A a) { return require<PresetsCamera>(c).setPreset(a.number); }},
        {"toggleRelay", "N", K::number, 0, kRelayCount - 1, "switch relay N (0 or 1)",
            [](S &s, Camera &, A a) { return s.toggleRelay(a.number); }},
        {"checkRelay", "N", K::number, 0, kRelayCount - 1,
            "read relay N (0 or 1) and print the relays",
            [](S &s, Camera &, A a) { return s.checkRelay(a.number); }},
        {"restartServer", "", K::none, 0, 0, "restart the camera's server",
            [](S &s, Camera &, A) { return s.m_viewModel->restartServer(s.m_user->state()); }},
        {"wait", "MS", K::number, 0, kLongestWait, "wait MS milliseconds",
            [](S &s, Camera &, A a) { return s.sleep(std::chrono::milliseconds(a.number)); }},
        {"hold", "OPERATION MS", K::motionAndNumber, 0, kLongestWait,
            "press OPERATION's button, keep it pressed MS milliseconds, release it (as a held pad "
            "button does; under 500 ms it is a tap)",
            [](S &s, Camera &, A a) {
                // Goes through the button rather than the camera's command, unlike the panLeft row
                // and its like, which send a single command.
                return s.press(a.operation, std::chrono::milliseconds(a.number));
            }},
        {"tap", "OPERATION", K::motion, 0, 0,
            "press and release OPERATION's button at once (as a click does)",
            [](S &s, Camera &, A a) {
                // A duration of zero makes press skip the wait, so the release follows the press
                // directly.
                return s.press(a.operation, std::chrono::milliseconds::zero());
            }},
    };
    return table;
}

QString ControlSession::operationsHelp()
{
    QString text;
    for (const Operation &operation : operations()) {
        QString syntax = QLatin1String(operation.name);
        if (*operation.syntax)
            syntax += QLatin1Char(' ') + QLatin1String(operation.syntax);
        // The negative width pads on the right to 20 characters: "goToPreset N" has 12 and gets 8
        // blanks. A longer syntax is not cut; it just pushes its help further right.
        text += QStringLiteral("  %1 %2\n").arg(syntax, -20).arg(QLatin1String(operation.help));
    }
    return text + QStringLiteral("where OPERATION is one of ") + motionOperationsText()
        + QStringLiteral(".\n");
}

// Runs before the row's function, so a malformed line sends nothing to the camera. Fields that the
// kind does not use keep their defaults.
ControlSession::Arguments ControlSession::parseArguments(
    const Operation &operation, const QStringList &words)
{
    const QString name = QLatin1String(operation.name);
    Arguments arguments;
    switch (operation.kind) {
    case ArgumentKind::none:
        if (!words.isEmpty())
            throw OrvantoError(QStringLiteral("%1 takes no argument").arg(name));
        break;
    case ArgumentKind::number: {
        bool ok = false;
        // Any other number of words leaves ok false, so one test covers a missing, an extra and a
        // non-numeric argument. "goToPreset 7" converts but exceeds the row's last value, 6, and
        // is refused as well.
        arguments.number = words.size() == 1 ? words.first().toInt(&ok) : 0;
        if (!ok || arguments.number < operation.first || arguments.number > operation.last) {
            throw OrvantoError(QStringLiteral("%1 takes one number from %2 to %3")
                                   .arg(name)
                                   .arg(operation.first)
                                   .arg(operation.last));
        }
        break;
    }
    case ArgumentKind::motion:
    case ArgumentKind::motionAndNumber: {
        const bool timed = operation.kind == ArgumentKind::motionAndNumber;
        // The count is tested first: with no words the && stops there, and first() is not called
        // on an empty list.
        bool ok = words.size() == (timed ? 2 : 1)
            && std::any_of(std::begin(kMotionOperations), std::end(kMotionOperations),
                [&words](const char *motion) { return words.first() == QLatin1String(motion); });
        if (ok && timed) {
            // For "hold panLeft 800" both words are present, panLeft is in the list, and 800 lies
            // between 0 and 86,400,000. Reusing ok makes a failed conversion end in the same error
            // as an unknown motion.
            arguments.number = words.at(1).toInt(&ok);
            ok = ok && arguments.number >= operation.first && arguments.number <= operation.last;
        }
        if (!ok) {
            throw OrvantoError(QStringLiteral("%1 takes one of %2%3")
                                   .arg(name, motionOperationsText(),
                                       timed ? QStringLiteral(", then a number from %1 to %2")
                                                   .arg(operation.first)
                                                   .arg(operation.last)
                                             : QString()));
        }
        arguments.operation = words.first();
        break;
    }
    }
    return arguments;
}

// Name and words are taken by value, so the coroutine keeps its own copies while it is suspended.
QCoro::Task<> ControlSession::perform(QString name, QStringList words)
{
    // Tested for each line, since the camera can be closed between two operations of the same
    // session.
    if (!m_viewModel || !m_user)
        throw OrvantoError(QStringLiteral("The camera is closed"));
    const auto &table = operations();
    const auto operation = std::find_if(table.begin(), table.end(),
        [&name](const Operation &row) { return name == QLatin1String(row.name); });
    if (operation == table.end())
        throw OrvantoError(QStringLiteral("unknown operation: ") + name);
    const Arguments arguments = parseArguments(*operation, words);
    // Kept alive across the waits whatever happens to the state.
    const std::shared_ptr<Camera> camera = m_viewModel->state()->camera;
    co_await operation->run(*this, *camera, arguments);
}

QCoro::Task<> ControlSession::toggleRelay(int relay)
{
    // Called for its check alone: a camera without relays fails here, before the view model is
    // asked to switch anything.
    require<RelayCamera>(*m_viewModel->state()->camera);
    co_await m_viewModel->toggleRelay(relay);
    // Starts after the toggle has ended; when the toggle throws, the timer keeps its earlier
    // state.
    m_sinceToggle.start();
}

QCoro::Task<> ControlSession::checkRelay(int relay)
{
    require<RelayCamera>(*m_viewModel->state()->camera);
    co_await m_viewModel->checkRelay(relay);
    // Prints all relays, not just the one read, ahead of the "ok" line that run adds.
    m_console.out(relaysText());
}

QCoro::Task<> ControlSession::press(QString operation, std::chrono::milliseconds duration)
{
    // The button may be destroyed while the hold is waiting; QPointer then turns null, which the
    // test before the release relies on.
    const QPointer<PressGesture> button = m_controls->button(operation);
    if (!button)
        throw OrvantoError(QStringLiteral("not supported"));
    button->press();
    std::exception_ptr cut;
    if (duration > std::chrono::milliseconds::zero()) {
        try {
            co_await sleep(duration);
        } catch (...) {
            // Kept instead of passed on, so that an interrupted hold still reaches the release
            // below.
            cut = std::current_exception();
        }
    }
    // Released whatever cut the hold short: the release sends the move's stop.
    if (button)
        button->release();
    // Thrown again once the button is released, so that the line is still reported as failed.
    if (cut)
        std::rethrow_exception(cut);
}

// An interruption turns the wait into an exception, so an interrupted "wait" or "hold" ends as an
// error line and run gives false.
QCoro::Task<> ControlSession::sleep(std::chrono::milliseconds duration)
{
    if (!m_interruption) {
        co_await QCoro::sleepFor(duration);
        co_return;
    }
    const bool elapsed = co_await m_interruption->sleepFor(duration);
    if (!elapsed)
        throw OrvantoError(
            QStringLiteral("interrupted by ") + Interruption::signalName(m_interruption->signal()));
}

// Each relay has three states. With the first on and the second without a value the line is
// "relays: true unset".
QString ControlSession::relaysText() const
{
    QStringList entries;
    for (const std::optional<bool> &entry : m_viewModel->state()->relays)
        entries << (!entry ? QStringLiteral("unset")
                : *entry   ? QStringLiteral("true")
                           : QStringLiteral("false"));
    return QStringLiteral("relays: ") + entries.join(QLatin1Char(' '));
}

QCoro::Task<> ControlSession::settleRelays()
{
    // The view model is looked at afresh on each round, as it can go away during the wait; without
    // it there is nothing left to wait for. A relay without a value does not count as on.
    const auto anyOn = [this] {
        if (!m_viewModel)
            return false;
        for (const std::optional<bool> &entry : m_viewModel->state()->relays) {
            if (entry == true)
                return true;
        }
        return false;
    };
    // Waits while a toggle is less than 1500 ms old and some relay is still on, looking every 50
    // ms, so about 30 rounds at most. A relay that stays on therefore delays the end by a bounded
    // time, and a session without a toggle does not wait. isValid comes first because an unstarted
    // timer has no meaningful age. The plain timer is used because sleep throws when a signal cuts
    // it short.
    while (m_sinceToggle.isValid() && !m_sinceToggle.hasExpired(kRelaySettle.count()) && anyOn())
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
}
