#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class QSocketNotifier;

/// Turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into an event of the event loop for its lifetime, and
/// offers waits that end early when one arrives, so that a session can still run its leave
/// sequence.
///
/// The handler only writes the signal's number to a pipe (the one thing it may safely do); the
/// loop reads it. One object at a time; the previous handlers come back when it goes.
class Interruption : public QObject
{
    Q_OBJECT

public:
    Interruption();
    ~Interruption() override;
    Q_DISABLE_COPY_MOVE(Interruption)

    /// The first signal that arrived, or 0.
    int signal() const { return m_signal; }
    bool isInterrupted() const { return m_signal != 0; }
    /// "SIGINT", "SIGTERM", "SIGHUP" or "SIGQUIT".
    static QString signalName(int signal);

    /// Waits `duration`; false when a signal cut it short (or had come before).
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds duration);
    /// Waits until `fd` can be read; false when a signal came first.
    QCoro::Task<bool> readable(int fd);

Q_SIGNALS:
    void interrupted();
    /// Some wait of this object may be over: each checks its own condition.
    void woken();

private:
    void takeSignal();
    void wakeLater();

    int m_signal = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
