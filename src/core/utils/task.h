#pragma once

#include "logging.h"

#include <QCoro/QCoroTask>

#include <chrono>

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
