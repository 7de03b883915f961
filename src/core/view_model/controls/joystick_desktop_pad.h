#pragma once

#include "model/camera_features/commands.h"
#include "view_model/controls/press_gesture.h"

#include <QObject>

class ControlClock;

/// JoystickDesktopPad: the cross of four arrow buttons, each with its tap, hold-start and hold-end
/// action.
class JoystickDesktopPad : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PressGesture *up READ up CONSTANT)
    Q_PROPERTY(PressGesture *down READ down CONSTANT)
    Q_PROPERTY(PressGesture *left READ left CONSTANT)
    Q_PROPERTY(PressGesture *right READ right CONSTANT)

public:
    JoystickDesktopPad(PressGesture::Actions up, PressGesture::Actions down,
        PressGesture::Actions left, PressGesture::Actions right, ControlClock &clock,
        QObject *parent = nullptr);

    PressGesture *up() const { return m_up; }
    PressGesture *down() const { return m_down; }
    PressGesture *left() const { return m_left; }
    PressGesture *right() const { return m_right; }
    /// The button of a direction: tiltUp is up, panLeft is left, ...
    PressGesture *button(Commands direction) const;

    /// Lets go of every button; a held one ends its hold.
    Q_INVOKABLE void releaseAll();

private:
    PressGesture *m_up;
    PressGesture *m_down;
    PressGesture *m_left;
    PressGesture *m_right;
};
