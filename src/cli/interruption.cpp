/*
 * Carries SIGINT, SIGTERM, SIGHUP and SIGQUIT from a signal handler into the Qt event loop: the
 * handler writes one byte to a pipe, a socket notifier wakes the loop, and takeSignal records the
 * number and wakes the waiting coroutines. The waits share the woken() signal, so they loop on
 * their own condition together with isInterrupted(). The pipe ends and the previous handlers are
 * file-level state, which is why two objects cannot live side by side. On Windows no handler is
 * installed.
 */
#include "interruption.h"

#include <QSocketNotifier>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <csignal>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// File-level because a signal handler receives no context pointer; -1 means not open.
int pipeEnds[2] = {-1, -1};
struct sigaction previous[std::size(kSignals)];

void onSignal(int signal)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace
#endif

Interruption::Interruption()
{
#ifndef Q_OS_WIN
    // Non-blocking at both ends: the handler must not stall on a full pipe, and takeSignal's loop
    // must stop on an empty one.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("Interruption: no pipe for the signals");
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Interruption::takeSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the loop learns of the signal through the pipe.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &previous[i]);
#endif
}

Interruption::~Interruption()
{
#ifndef Q_OS_WIN
    // The handlers go first: one running after the close would write to a closed or reused
    // descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous[i], nullptr);
    m_notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
#endif
}

QString Interruption::signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
#ifndef Q_OS_WIN
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    case SIGQUIT:
        return QStringLiteral("SIGQUIT");
#endif
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

void Interruption::takeSignal()
{
#ifndef Q_OS_WIN
    unsigned char number = 0;
    // Drains the pipe but keeps the first number: SIGINT then SIGTERM leaves SIGINT. m_signal is
    // set before the emits, so resumed waiters see it.
    while (::read(pipeEnds[0], &number, 1) == 1) {
        if (m_signal == 0 && number != 0) {
            m_signal = number;
            Q_EMIT interrupted();
            Q_EMIT woken();
        }
    }
#endif
}

void Interruption::wakeLater()
{
    // Not from inside the timer's or notifier's own signal: the waiter that resumes destroys it.
    QMetaObject::invokeMethod(this, &Interruption::woken, Qt::QueuedConnection);
}

QCoro::Task<bool> Interruption::sleepFor(std::chrono::milliseconds duration)
{
    if (isInterrupted())
        co_return false;
    bool elapsed = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this, &elapsed] {
        elapsed = true;
        wakeLater();
    });
    timer.start(duration);
    // Another wait's wake-up also resumes this one, hence the recheck.
    while (!elapsed && !isInterrupted())
        co_await qCoro(this, &Interruption::woken);
    co_return elapsed;
}

QCoro::Task<bool> Interruption::readable(int fd)
{
    if (isInterrupted())
        co_return false;
    bool ready = false;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, this, [this, &ready, &notifier] {
        // Unread data would fire the notifier again before the queued wake-up runs.
        notifier.setEnabled(false);
        ready = true;
        wakeLater();
    });
    while (!ready && !isInterrupted())
        co_await qCoro(this, &Interruption::woken);
    co_return ready;
}
