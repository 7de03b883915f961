/*
 * Backs the controls' timers with Qt's event loop: a SystemTimer wraps a QTimer and passes its
 * timeout on as the base class's signal.
 */
#include "view_model/controls/control_clock.h"

#include <QTimer>

namespace {

class SystemTimer : public ControlTimer
{
public:
    SystemTimer()
    {
        // A coarse timer may be 5 % late, which a 150 ms repetition would show.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &ControlTimer::timeout);
    }

    void start(std::chrono::milliseconds interval, bool repeating) override
    {
        m_timer.setSingleShot(!repeating);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class SystemClock : public ControlClock
{
public:
    std::unique_ptr<ControlTimer> createTimer() override { return std::make_unique<SystemTimer>(); }
};

} // namespace

void ControlTimer::fireSoon()
{
    // Stopped first so that the ordinary expiry cannot add a second timeout. The queued call is
    // dropped if this object is destroyed before it runs, but a later stop() does not recall it.
    stop();
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT timeout(); }, Qt::QueuedConnection);
}

ControlClock &ControlClock::system()
{
    static SystemClock clock;
    return clock;
}
