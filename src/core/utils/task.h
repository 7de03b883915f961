#pragma once

#include "logging.h"

#include <QPromise>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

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
/// a few per turn of the event loop, in the order they arrived, so that no turn stalls it. A task
/// that names its owner is let go at once by releaseTurnsOf(owner).
struct WaitForTurn
{
    const void *owner = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept { }
};

/// Resumes now, before this returns, the tasks of `owner` still waiting for their turn: an owner
/// that goes calls it, so that none of its tasks is left suspended (its frame never freed) or
/// resumes later on it.
void releaseTurnsOf(const void *owner);

/// Runs the task that `work` starts, where this is called, and puts its result or its exception
/// into `promise`, which it finishes: the promise's future hands either to whoever takes it. Never
/// throws, so the returned task may be dropped.
template<typename T>
QCoro::Task<> settle(std::shared_ptr<QPromise<T>> promise, std::function<QCoro::Task<T>()> work)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await work();
        } else {
            promise->addResult(co_await work());
        }
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}
