#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class Camera;
class ControlClock;
class ControlTimer;

/// What the pan/tilt and zoom controls share: the camera, `holdTimer` (the repeating timer of the
/// current hold) and the waits between a tap and its stop.
class MotionController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRepeatInterval{150};
    static constexpr std::chrono::milliseconds kTapStopDelay{300};

    /// Cancels holdTimer, and ends the waits of taps early so that their stops go out now.
    ~MotionController() override;

    /// Whether holdTimer runs.
    bool isRepeating() const;

protected:
    MotionController(std::shared_ptr<Camera> camera, ControlClock &clock, QObject *parent);

    /// Starts holdTimer afresh; each tick starts `send` without waiting for earlier ticks.
    void startRepeating(std::function<QCoro::Task<>()> send);
    void cancelHoldTimer();
    /// The 300 ms between a tap and its stop, ended early by endWaits() or the destruction. Does
    /// not touch the controller once it has started waiting.
    QCoro::Task<> waitBeforeStop();
    void endWaits();

    const std::shared_ptr<Camera> m_camera;

private:
    ControlClock &m_clock;
    std::unique_ptr<ControlTimer> m_holdTimer;
    QList<QPointer<ControlTimer>> m_waits;
};
