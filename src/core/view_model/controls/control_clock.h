#pragma once

#include <QObject>
#include <QTime>

#include <chrono>
#include <memory>

/// A timer of the controls: one-shot or repeating, made by a ControlClock.
class ControlTimer : public QObject
{
    Q_OBJECT

public:
    /// Starts it afresh, dropping any time already counted.
    virtual void start(std::chrono::milliseconds interval, bool repeating) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    /// Stops it and emits timeout once at the next turn of the event loop: the wait it stands for
    /// ends early.
    void fireSoon();

Q_SIGNALS:
    void timeout();
};

/// Where the controls get their timers and the time of day, so that tests can drive time by hand.
class ControlClock
{
public:
    virtual ~ControlClock() = default;

    virtual std::unique_ptr<ControlTimer> createTimer() = 0;
    /// The local wall-clock time.
    virtual QTime localTime() const { return QTime::currentTime(); }

    /// The event loop's precise timers.
    static ControlClock &system();
};
