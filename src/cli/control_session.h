#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

class CameraViewModel;
class Console;
class UserViewModel;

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
