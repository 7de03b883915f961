#include "quit_signals.h"
#include "app_logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Written by the handler, read by the event loop: the only safe way out of a signal handler.
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // Each object answers its first signal in order, whatever an earlier one received.
    received = 0;
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcApp) << "No pipe for the quit signals; they end the process at once";
        return;
    }
    m_notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        while (::read(wakeFds[0], &byte, 1) == 1) { }
        qCInfo(lcApp) << "Quitting on signal" << int(received);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &QuitSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    for (int &fd : wakeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::onSignal(int signal)
{
    if (received != 0) {
        // Asked twice: the orderly way is stuck.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
}
