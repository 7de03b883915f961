#pragma once

#include "logging.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>

/// Text of any exception, for logs and messages.
QString describeException(std::exception_ptr error);

/// Runs a task nobody waits for; its failure goes to the unhandled-error log instead of vanishing.
void fireAndForget(QCoro::Task<> task);

/// How many tasks started by fireAndForget are still running, so that a program can let them
/// finish before it ends.
int runningDetachedTasks();

/// Lets the tasks started by fireAndForget (relay and I/O-port requests, the switch-on of init, the
/// controls' commands) finish, for at most `limit`: a program that goes on or ends right after
/// would otherwise reorder or drop them.
QCoro::Task<> settleDetachedTasks(std::chrono::milliseconds limit = std::chrono::seconds(5));

/// Awaited by tasks that all resume in one instant (the readers of one shared result): they go on
/// a few per turn of the event loop, in the order they arrived, so that no turn stalls it.
struct WaitForTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept { }
};
