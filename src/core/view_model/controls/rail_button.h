#pragma once

#include "view_model/controls/press_gesture.h"

#include <QString>

/// RailButton: a rail direction's button with its step count; above 0 it is lit and shows a
/// badge with the count followed by "x".
class RailButton : public PressGesture
{
    Q_OBJECT
    Q_PROPERTY(int steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY stepsChanged)
    Q_PROPERTY(QString badge READ badge NOTIFY stepsChanged)

public:
    /// Taps only: a hold of it does nothing.
    RailButton(std::function<void()> tap, ControlClock &clock, QObject *parent = nullptr);

    int steps() const { return m_steps; }
    bool isActive() const { return m_steps > 0; }
    /// "1x" to "4x", or empty when no badge shows.
    QString badge() const;
    void setSteps(int steps);

Q_SIGNALS:
    void stepsChanged();

private:
    int m_steps = 0;
};
