#pragma once

// A ControlClock whose time moves only when the test says so.

#include "view_model/controls/control_clock.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

class ManualControlClock : public ControlClock
{
public:
    std::unique_ptr<ControlTimer> createTimer() override { return std::make_unique<Timer>(*this); }

    std::chrono::milliseconds now() const { return m_now; }

    /// The time of day the controls read; it does not move with advance().
    QTime localTime() const override { return m_localTime; }
    void setLocalTime(QTime time) { m_localTime = time; }

    /// Moves time on, firing every timer that falls due on the way, in time order; a timer's
    /// signal runs before time moves past it.
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : m_timers) {
                if (timer->m_active && timer->m_due <= until
                    && (!next || timer->m_due < next->m_due))
                    next = timer;
            }
            if (!next)
                break;
            m_now = next->m_due;
            if (next->m_repeating)
                next->m_due += next->m_interval;
            else
                next->m_active = false;
            Q_EMIT next->timeout();
        }
        m_now = until;
    }

    /// Timers that would still fire.
    int activeTimers() const
    {
        return int(std::count_if(
            m_timers.begin(), m_timers.end(), [](const Timer *timer) { return timer->m_active; }));
    }

private:
    class Timer : public ControlTimer
    {
    public:
        explicit Timer(ManualControlClock &clock)
            : m_clock(clock)
        {
            m_clock.m_timers.push_back(this);
        }
        ~Timer() override { std::erase(m_clock.m_timers, this); }

        void start(std::chrono::milliseconds interval, bool repeating) override
        {
            m_interval = std::max(interval, std::chrono::milliseconds(1));
            m_repeating = repeating;
            m_due = m_clock.m_now + m_interval;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        ManualControlClock &m_clock;
        std::chrono::milliseconds m_interval{0};
        std::chrono::milliseconds m_due{0};
        bool m_repeating = false;
        bool m_active = false;
    };

    std::chrono::milliseconds m_now{0};
    QTime m_localTime{12, 0};
    std::vector<Timer *> m_timers;
};
