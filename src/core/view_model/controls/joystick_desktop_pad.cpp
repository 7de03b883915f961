/*
 * Builds four separate press gestures, one per arrow, each with its own actions and with the pad
 * as its QObject parent. Releasing the pad cancels the four in turn.
 */
#include "view_model/controls/joystick_desktop_pad.h"

JoystickDesktopPad::JoystickDesktopPad(PressGesture::Actions up, PressGesture::Actions down,
    PressGesture::Actions left, PressGesture::Actions right, ControlClock &clock, QObject *parent)
    : QObject(parent)
    , m_up(new PressGesture(std::move(up), clock, this))
    , m_down(new PressGesture(std::move(down), clock, this))
    , m_left(new PressGesture(std::move(left), clock, this))
    , m_right(new PressGesture(std::move(right), clock, this))
{
}

PressGesture *JoystickDesktopPad::button(Commands direction) const
{
    switch (direction) {
    case Commands::tiltUp:
        return m_up;
    case Commands::tiltDown:
        return m_down;
    case Commands::panLeft:
        return m_left;
    case Commands::panRight:
        return m_right;
    }
    // Callers must pass one of the four directions above: reaching this line is undefined
    // behaviour in a release build.
    Q_UNREACHABLE();
}

void JoystickDesktopPad::releaseAll()
{
    for (PressGesture *button : {m_up, m_down, m_left, m_right})
        button->cancel();
}
