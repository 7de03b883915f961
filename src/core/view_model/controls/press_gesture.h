#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class ControlClock;
class ControlTimer;

/// The gestures of one control button: a release before the long-press delay is a tap, a longer
/// press a hold with a start and an end; the two exclude each other. The screen forwards the
/// pointer's press and release (or a key's) and shows `pressed`.
class PressGesture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool pressed READ isPressed NOTIFY pressedChanged)

public:
    /// What the button does; an empty hold action does nothing (the press still becomes a hold).
    struct Actions
    {
        std::function<void()> tap;
        std::function<void()> holdStart;
        std::function<void()> holdEnd;
    };

    static constexpr std::chrono::milliseconds kLongPressDelay{500};

    PressGesture(Actions actions, ControlClock &clock, QObject *parent = nullptr);
    ~PressGesture() override;

    bool isPressed() const { return m_phase != Phase::up; }
    /// Held past the long-press delay and not yet released.
    bool isHolding() const { return m_phase == Phase::holding; }

    /// A second press while pressed (a key's auto-repeat) is ignored.
    Q_INVOKABLE void press();
    /// Before the delay: the tap; after it: the hold's end.
    Q_INVOKABLE void release();
    /// The pointer left the button: before the delay nothing runs; a hold still ends, so that a
    /// held movement always gets its stop.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void pressedChanged();

private:
    enum class Phase { up, down, holding };

    void longPressStarts();
    void setPhase(Phase phase);

    Actions m_actions;
    std::unique_ptr<ControlTimer> m_longPress;
    Phase m_phase = Phase::up;
};
