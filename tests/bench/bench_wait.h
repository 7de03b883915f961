#pragma once

// Waiting in a benchmark without taking the CPU it measures: the event loop sleeps between events,
// where a loop of processEvents would spin, and QTest::qWait would sleep through timers.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

/// Runs the event loop for `ms`.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Runs the event loop until `done` holds, checked each millisecond, or `timeoutMs` passed; false
/// on time-out.
template<typename Done> bool waitFor(Done done, int timeoutMs = 30000)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        held = done();
        if (held || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    return held;
}
