/*
 * Tells a tap from a hold with a phase and a one-shot timer. A press goes from up to down and
 * starts the timer, whose timeout goes on to holding; a release returns to up and runs the action
 * that fits the phase it left.
 */
#include "view_model/controls/press_gesture.h"

#include "view_model/controls/control_clock.h"

PressGesture::PressGesture(Actions actions, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_longPress(clock.createTimer())
{
    connect(m_longPress.get(), &ControlTimer::timeout, this, &PressGesture::longPressStarts);
}

PressGesture::~PressGesture() = default;

void PressGesture::press()
{
    if (m_phase != Phase::up)
        return;
    setPhase(Phase::down);
    m_longPress->start(kLongPressDelay, false);
}

void PressGesture::release()
{
    // Kept before the reset, since it selects the action. The action runs last, when the button
    // already reads as released; a release without a press runs none.
    const Phase phase = m_phase;
    m_longPress->stop();
    setPhase(Phase::up);
    if (phase == Phase::down && m_actions.tap)
        m_actions.tap();
    else if (phase == Phase::holding && m_actions.holdEnd)
        m_actions.holdEnd();
}

void PressGesture::cancel()
{
    if (m_phase == Phase::holding)
        return release();
    m_longPress->stop();
    setPhase(Phase::up);
}

void PressGesture::longPressStarts()
{
    if (m_phase != Phase::down)
        return;
    setPhase(Phase::holding);
    if (m_actions.holdStart)
        m_actions.holdStart();
}

void PressGesture::setPhase(Phase phase)
{
    // Going from down to holding leaves isPressed() true, so pressedChanged is not emitted then.
    const bool wasPressed = isPressed();
    m_phase = phase;
    if (wasPressed != isPressed())
        Q_EMIT pressedChanged();
}
