#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <vector>

class Camera;
class CameraViewModel;
class Console;
class Interruption;
class MotionControls;
class UserViewModel;

/// Runs the operations of `orvanto-cli control` on an opened camera, one line at a time.
class ControlSession
{
public:
    /// `interruption`, when given, cuts waits and holds short: a held button is released at once.
    ControlSession(Console &console, CameraViewModel *viewModel, UserViewModel *user,
        Interruption *interruption = nullptr);
    /// Lets go of every control button and cancels their timers.
    ~ControlSession();

    /// Runs one operation to its end and prints "ok" or "error: " with the message; false when
    /// it failed. Blank lines are skipped (and succeed).
    QCoro::Task<bool> run(QString line);
    /// Gives a push-button relay switched on just before the time to fall back on its own.
    QCoro::Task<> settleRelays();

    /// The operations, one line each, for the command's help.
    static QString operationsHelp();

private:
    /// What an operation's line gave after its name, once checked against its row.
    struct Arguments
    {
        int number = 0;
        QString operation; // a motion operation, for hold and tap
    };
    enum class ArgumentKind { none, number, motion, motionAndNumber };
    /// One operation: the table that drives the help, the dispatch and the refusals.
    struct Operation
    {
        const char *name;
        const char *syntax; // the arguments' names in the help, e.g. "N"
        ArgumentKind kind;
        int first; // the range of a number argument
        int last;
        const char *help;
        QCoro::Task<> (*run)(ControlSession &session, Camera &camera, Arguments arguments);
    };
    static const std::vector<Operation> &operations();
    static Arguments parseArguments(const Operation &operation, const QStringList &words);

    QCoro::Task<> perform(QString name, QStringList arguments);
    QCoro::Task<> toggleRelay(int relay);
    QCoro::Task<> checkRelay(int relay);
    /// Presses the operation's button, keeps it pressed, then releases it, as the screen does.
    QCoro::Task<> press(QString operation, std::chrono::milliseconds duration);
    /// Waits `duration`; throws once a signal cut it short.
    QCoro::Task<> sleep(std::chrono::milliseconds duration);
    QString relaysText() const;

    Console &m_console;
    QPointer<CameraViewModel> m_viewModel;
    QPointer<UserViewModel> m_user;
    QElapsedTimer m_sinceToggle;
    std::unique_ptr<MotionControls> m_controls;
    Interruption *m_interruption = nullptr;
};
