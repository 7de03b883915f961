#include "control_session.h"

#include "console.h"
#include "exceptions/orvanto_error.h"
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
#include "view_model/user_view_model.h"

#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>
#include <memory>

namespace {

constexpr int kPresetCount = 7;
constexpr int kRelayCount = 2;
// Longer than the one second a push-button relay stays on.
constexpr std::chrono::milliseconds kRelaySettle{1500};

template<typename Capability> Capability &require(Camera &camera)
{
    auto *capability = camera.as<Capability>();
    if (!capability)
        throw OrvantoError(QStringLiteral("not supported"));
    return *capability;
}

int numberArgument(const QString &name, const QStringList &arguments, int first, int last)
{
    bool ok = false;
    const int value = arguments.size() == 1 ? arguments.first().toInt(&ok) : 0;
    if (!ok || value < first || value > last) {
        throw OrvantoError(
            QStringLiteral("%1 takes one number from %2 to %3").arg(name).arg(first).arg(last));
    }
    return value;
}

void requireNoArgument(const QString &name, const QStringList &arguments)
{
    if (!arguments.isEmpty())
        throw OrvantoError(QStringLiteral("%1 takes no argument").arg(name));
}

} // namespace

QCoro::Task<> settleDetachedTasks(std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (runningDetachedTasks() > 0 && !elapsed.hasExpired(limit.count()))
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

ControlSession::ControlSession(Console &console, CameraViewModel *viewModel, UserViewModel *user)
    : m_console(console)
    , m_viewModel(viewModel)
    , m_user(user)
{
}

QCoro::Task<bool> ControlSession::run(QString line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = line.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        co_return true;
    const QString name = words.takeFirst();
    std::exception_ptr failure;
    try {
        co_await perform(name, words);
    } catch (...) {
        failure = std::current_exception();
    }
    co_await settleDetachedTasks();
    if (failure) {
        m_console.out(QStringLiteral("error: ") + describeException(failure));
        co_return false;
    }
    m_console.out(QStringLiteral("ok"));
    co_return true;
}

QCoro::Task<> ControlSession::perform(QString name, QStringList arguments)
{
    if (!m_viewModel || !m_user)
        throw OrvantoError(QStringLiteral("The camera is closed"));
    // Kept alive across the waits whatever happens to the state.
    const std::shared_ptr<Camera> camera = m_viewModel->state()->camera;

    if (name == QLatin1String("wait")) {
        const int ms = numberArgument(name, arguments, 0, 24 * 3600 * 1000);
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
        co_return;
    }
    if (name == QLatin1String("goToPreset") || name == QLatin1String("setPreset")) {
        auto &presets = require<PresetsCamera>(*camera);
        const int preset = numberArgument(name, arguments, 0, kPresetCount - 1);
        if (name == QLatin1String("goToPreset"))
            co_await presets.goToPreset(preset);
        else
            co_await presets.setPreset(preset);
        co_return;
    }
    if (name == QLatin1String("toggleRelay") || name == QLatin1String("checkRelay")) {
        require<RelayCamera>(*camera);
        const int relay = numberArgument(name, arguments, 0, kRelayCount - 1);
        if (name == QLatin1String("toggleRelay")) {
            co_await m_viewModel->toggleRelay(relay);
            m_sinceToggle.start();
        } else {
            co_await m_viewModel->checkRelay(relay);
            m_console.out(relaysText());
        }
        co_return;
    }

    requireNoArgument(name, arguments);
    if (name == QLatin1String("restartServer")) {
        co_await m_viewModel->restartServer(m_user->state());
    } else if (name == QLatin1String("on")) {
        co_await require<OnOffCamera>(*camera).on();
    } else if (name == QLatin1String("off")) {
        co_await require<OnOffCamera>(*camera).off();
    } else if (name == QLatin1String("panLeft")) {
        co_await require<JoystickCamera>(*camera).panLeft();
    } else if (name == QLatin1String("panRight")) {
        co_await require<JoystickCamera>(*camera).panRight();
    } else if (name == QLatin1String("tiltUp")) {
        co_await require<JoystickCamera>(*camera).tiltUp();
    } else if (name == QLatin1String("tiltDown")) {
        co_await require<JoystickCamera>(*camera).tiltDown();
    } else if (name == QLatin1String("zoomPlus")) {
        co_await require<ZoomableCamera>(*camera).zoomPlus();
    } else if (name == QLatin1String("zoomMinus")) {
        co_await require<ZoomableCamera>(*camera).zoomMinus();
    } else if (name == QLatin1String("forward")) {
        co_await require<RailCamera>(*camera).forward();
    } else if (name == QLatin1String("backward")) {
        co_await require<RailCamera>(*camera).backward();
    } else if (name == QLatin1String("stop")) {
        co_await require<RailCamera>(*camera).stop();
    } else if (name == QLatin1String("lightOn")) {
        co_await require<LightCamera>(*camera).lightOn();
    } else if (name == QLatin1String("lightOff")) {
        co_await require<LightCamera>(*camera).lightOff();
    } else if (name == QLatin1String("auto")) {
        co_await require<AutoCamera>(*camera).autoMode();
    } else if (name == QLatin1String("stopCommandLoop")) {
        co_await require<StopLoopCommand>(*camera).stopCommandLoop();
    } else {
        throw OrvantoError(QStringLiteral("unknown operation: ") + name);
    }
}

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
    const auto anyOn = [this] {
        if (!m_viewModel)
            return false;
        for (const std::optional<bool> &entry : m_viewModel->state()->relays) {
            if (entry == true)
                return true;
        }
        return false;
    };
    while (m_sinceToggle.isValid() && !m_sinceToggle.hasExpired(kRelaySettle.count()) && anyOn())
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
}
