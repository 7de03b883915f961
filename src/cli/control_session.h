#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>

class CameraViewModel;
class Console;
class UserViewModel;

/// Lets the work that operations start without waiting for it (relay and I/O-port requests, the
/// switch-on of init) finish, for at most `limit`: a program that goes on or ends right after would
/// otherwise reorder or drop it.
QCoro::Task<> settleDetachedTasks(std::chrono::milliseconds limit = std::chrono::seconds(5));

/// Runs the operations of `orvanto-cli control` on an opened camera, one line at a time.
class ControlSession
{
public:
    ControlSession(Console &console, CameraViewModel *viewModel, UserViewModel *user);

    /// Runs one operation to its end and prints "ok" or "error: " with the message; false when
    /// it failed. Blank lines are skipped (and succeed).
    QCoro::Task<bool> run(QString line);
    /// Gives a push-button relay switched on just before the time to fall back on its own.
    QCoro::Task<> settleRelays();

private:
    QCoro::Task<> perform(QString name, QStringList arguments);
    QString relaysText() const;

    Console &m_console;
    QPointer<CameraViewModel> m_viewModel;
    QPointer<UserViewModel> m_user;
    QElapsedTimer m_sinceToggle;
};
