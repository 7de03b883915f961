#include "utils/task.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <QCoro/QCoroTimer>

#include <atomic>

QString describeException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OrvantoError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

namespace {
std::atomic<int> detachedTasks{0};

QCoro::Task<> runReported(QCoro::Task<> task)
{
    ++detachedTasks;
    const auto done = qScopeGuard([] { --detachedTasks; });
    try {
        co_await std::move(task);
    } catch (...) {
        qCWarning(lcUnhandled).noquote() << describeException(std::current_exception());
    }
}
} // namespace

void fireAndForget(QCoro::Task<> task)
{
    // The wrapper starts eagerly and owns the task; dropping its handle is safe because it never
    // throws.
    runReported(std::move(task));
}

int runningDetachedTasks()
{
    return detachedTasks;
}

QCoro::Task<> settleDetachedTasks(std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (runningDetachedTasks() > 0 && !elapsed.hasExpired(limit.count()))
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}
