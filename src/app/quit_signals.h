#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into an orderly quit of the event loop, so that
/// whatever runs on the way out (a moving camera's stop) still runs. A second signal ends the
/// process at once.
class QuitSignals : public QObject
{
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

private:
    static void onSignal(int signal);

    QSocketNotifier *m_notifier = nullptr;
};
