/*
 * Times the two delays of a movement button: the repetition of a held command and the pause
 * between a tap and its stop. One hold timer is reused from hold to hold, while each tap gets a
 * timer of its own, so several taps can wait at once. A wait is ended early by making its timer
 * fire soon; merely stopping the timer would leave the coroutine suspended and the stop unsent.
 */
#include "view_model/controls/motion_controller.h"

#include "utils/task.h"
#include "view_model/controls/control_clock.h"

#include <QScopeGuard>

#include <QCoro/QCoroSignal>

MotionController::MotionController(
    std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_clock(clock)
    , m_holdTimer(clock.createTimer())
{
}

MotionController::~MotionController()
{
    cancelHoldTimer();
    endWaits();
}

bool MotionController::isRepeating() const
{
    return m_holdTimer->isActive();
}

void MotionController::startRepeating(std::function<QCoro::Task<>()> send)
{
    // The previous hold's connection goes first; otherwise each new hold would add another command
    // to every tick.
    m_holdTimer->disconnect(this);
    connect(m_holdTimer.get(), &ControlTimer::timeout, this, [send] { fireAndForget(send()); });
    m_holdTimer->start(kRepeatInterval, true);
}

void MotionController::cancelHoldTimer()
{
    m_holdTimer->stop();
    m_holdTimer->disconnect(this);
}

QCoro::Task<> MotionController::waitBeforeStop()
{
    // The timer belongs to this wait, not to the controller, which may be gone when it fires; it
    // is deleted later because the wait resumes inside its signal.
    ControlTimer *timer = m_clock.createTimer().release();
    const auto deleteTimer = qScopeGuard([timer] { timer->deleteLater(); });
    // Timers deleted after earlier taps leave null entries; dropping them here keeps the list from
    // growing.
    m_waits.removeAll(nullptr);
    m_waits.append(timer);
    timer->start(kTapStopDelay, false);
    co_await qCoro(timer, &ControlTimer::timeout);
}

void MotionController::endWaits()
{
    for (const QPointer<ControlTimer> &timer : std::as_const(m_waits)) {
        if (timer && timer->isActive())
            timer->fireSoon();
    }
    m_waits.clear();
}
