/*
 * Runs coroutines nobody awaits and spreads the resumption of waiting ones over the event loop.
 * Detached tasks are counted while they run, and settleDetachedTasks polls that count. Tasks
 * awaiting WaitForTurn are queued with their owner in one shared TurnLine, whose timer resumes
 * them in batches unless releaseTurnsOf takes them out first.
 */
#include "utils/task.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <atomic>
#include <deque>
#include <vector>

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
    // The guard lowers the count on a normal end and also when the frame is destroyed while
    // suspended.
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
    // Tasks started meanwhile count too; those left at the limit go on running, as nothing here
    // cancels them.
    while (runningDetachedTasks() > 0 && !elapsed.hasExpired(limit.count()))
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

namespace {
// Enough to keep a burst moving, few enough that their work fits in a frame.
constexpr int kTurnsPerBatch = 4;

class TurnLine : public QObject
{
public:
    explicit TurnLine(QObject *parent)
        : QObject(parent)
    {
        // A zero-interval timer, unlike a posted call, lets sockets and other timers run between
        // two batches.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &TurnLine::resumeBatch);
    }

    void enqueue(std::coroutine_handle<> waiting, const void *owner)
    {
        m_waiting.push_back({waiting, owner});
        m_timer.start();
    }

    void release(const void *owner)
    {
        // Entries leave the queue before any task resumes, because a resumed task may enqueue
        // again and change the deque. The timer stops at its next tick if nothing waits.
        std::vector<std::coroutine_handle<>> released;
        std::erase_if(m_waiting, [&](const Waiting &waiting) {
            if (waiting.owner != owner)
                return false;
            released.push_back(waiting.handle);
            return true;
        });
        for (const std::coroutine_handle<> handle : released)
            handle.resume();
    }

private:
    void resumeBatch()
    {
        // With 10 waiting, three ticks resume 4, 4 and 2. Each handle is popped before it resumes,
        // since the task may itself enqueue or release others.
        for (int i = 0; i < kTurnsPerBatch && !m_waiting.empty(); ++i) {
            const std::coroutine_handle<> next = m_waiting.front().handle;
            m_waiting.pop_front();
            next.resume();
        }
        if (m_waiting.empty())
            m_timer.stop();
    }

    struct Waiting
    {
        std::coroutine_handle<> handle;
        const void *owner = nullptr;
    };

    QTimer m_timer;
    std::deque<Waiting> m_waiting;
};

QPointer<TurnLine> &currentTurnLine()
{
    // The application object owns the line; the QPointer turns null when it is deleted.
    static QPointer<TurnLine> line;
    return line;
}

TurnLine &turnLine()
{
    QPointer<TurnLine> &line = currentTurnLine();
    if (!line)
        line = new TurnLine(QCoreApplication::instance());
    return *line;
}
} // namespace

void WaitForTurn::await_suspend(std::coroutine_handle<> waiting)
{
    turnLine().enqueue(waiting, owner);
}

void releaseTurnsOf(const void *owner)
{
    // Looks without creating one: with no line, nothing is waiting.
    if (TurnLine *line = currentTurnLine())
        line->release(owner);
}
