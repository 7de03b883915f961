#pragma once

#include <QEventLoop>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

/// Runs a task to its end in a nested event loop and returns its value or rethrows its failure.
/// (QCoro::waitFor never returns when the task throws.) A task still running after `limit` aborts
/// the test program rather than hang it.
template<typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto body = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result.emplace(true);
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = body();
    if (!done) {
        QTimer::singleShot(limit, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (!done)
        qFatal("runTask: the task did not finish within %lld ms",
            static_cast<long long>(limit.count()));
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

/// The failure of a task, or null when it succeeds.
template<typename T>
std::exception_ptr failureOf(
    QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    try {
        runTask(std::move(task), limit);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}
