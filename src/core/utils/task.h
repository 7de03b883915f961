#pragma once

#include <QCoro/QCoroTask>
#include "logging.h"

/// Text of any exception, for logs and messages.
QString describeException(std::exception_ptr error);

/// Runs a task nobody waits for; its failure goes to the unhandled-error log instead of vanishing.
void fireAndForget(QCoro::Task<> task);

/// How many tasks started by fireAndForget are still running, so that a program can let them
/// finish before it ends.
int runningDetachedTasks();
