/*
 * Keeps a rail button's step count and derives its badge from it; setting the same count again
 * emits nothing.
 */
#include "view_model/controls/rail_button.h"

RailButton::RailButton(std::function<void()> tap, ControlClock &clock, QObject *parent)
    : PressGesture({std::move(tap), {}, {}}, clock, parent)
{
}

QString RailButton::badge() const
{
    // A count of 3 gives "3x", a count of 0 the empty string.
    return isActive() ? QString::number(m_steps) + QLatin1Char('x') : QString();
}

void RailButton::setSteps(int steps)
{
    if (steps == m_steps)
        return;
    m_steps = steps;
    Q_EMIT stepsChanged();
}
