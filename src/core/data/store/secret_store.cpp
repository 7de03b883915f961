#include "data/store/secret_store.h"

#include "exceptions/orvanto_error.h"
#include "logging.h"
#include "utils/task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QStandardPaths>
#include <QThread>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

enum class Outcome { Done, NotFound };

/// The vault did not answer in time.
class VaultTimeout : public OrvantoError
{
public:
    using OrvantoError::OrvantoError;
};

/// Writes and removals the vault has not finished, abandoned ones included.
std::atomic<int> s_changesInFlight{0};

/// Runs a started job under our deadline. A job that outlives it deletes itself whenever it ends.
/// QtKeychain runs the process's jobs one at a time, in the order they were started: a job that
/// outlives its deadline still runs before any job started after it.
QCoro::Task<Outcome> finish(QKeychain::Job *job, QString action, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    if (!qobject_cast<QKeychain::ReadPasswordJob *>(job)) {
        ++s_changesInFlight;
        QObject::connect(job, &QKeychain::Job::finished, [] { --s_changesInFlight; });
    }
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        throw VaultTimeout(QStringLiteral("The credential vault did not answer within %1 s (%2); "
                                          "is it running and unlocked?")
                               .arg(timeout.count() / 1000.0)
                               .arg(action));
    }
    job->deleteLater();
    switch (job->error()) {
    case QKeychain::NoError:
        co_return Outcome::Done;
    case QKeychain::EntryNotFound:
        co_return Outcome::NotFound;
    case QKeychain::NoBackendAvailable:
        throw OrvantoError(QStringLiteral("No credential vault is available (%1): %2")
                               .arg(action, job->errorString()));
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        // A keyring stays locked when its unlock prompt was refused or dismissed.
        throw OrvantoError(QStringLiteral("The credential vault stayed locked: its prompt was "
                                          "refused or dismissed (%1): %2")
                               .arg(action, job->errorString()));
    default:
        throw OrvantoError(
            QStringLiteral("The credential vault failed (%1): %2").arg(action, job->errorString()));
    }
}

/// The object through which work reaches the vault's thread. The vault answers over D-Bus in
/// several exchanges, each handled where its job started: on a thread of its own they go on while
/// the GUI thread is busy (building a page), so that a read asked at a tap is there when the page
/// wants it. Every job runs there, since QtKeychain starts all its jobs on the thread of its first.
QObject *vaultThread()
{
    static QObject *const context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("vault"));
        thread->start();
        auto *object = new QObject;
        object->moveToThread(thread);
        // A thread destroyed while it runs would end the process: it stops with the application,
        // once the changes still queued (a failed sign-in being put back) had a moment to land.
        qAddPostRoutine([] {
            const QDeadlineTimer deadline(SecretStore::kDefaultTimeout);
            while (s_changesInFlight > 0 && !deadline.hasExpired())
                QThread::msleep(10);
            QThread *running = vaultThread()->thread();
            running->quit();
            running->wait();
        });
        return object;
    }();
    return context;
}

/// Runs `work` on the vault's thread; its result or its exception reaches the awaiting caller.
template<typename T> QCoro::Task<T> onVaultThread(std::function<QCoro::Task<T>()> work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(vaultThread(), [promise, work = std::move(work)]() mutable {
        // Never throws: dropping its handle lets it run to its end.
        settle<T>(std::move(promise), std::move(work));
    });
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        co_return co_await future;
    }
}

} // namespace

SecretStore::SecretStore(
    QString service, std::chrono::milliseconds timeout, std::chrono::milliseconds promptTimeout)
    : m_service(std::move(service))
    , m_timeout(timeout)
    , m_promptTimeout(promptTimeout)
{
}

QString SecretStore::defaultService()
{
    return QStandardPaths::isTestModeEnabled() ? QStringLiteral("orvanto-plus-test")
                                               : QStringLiteral("orvanto-plus");
}

QCoro::Task<std::optional<QString>> SecretStore::read(QString key, Wait wait) const
{
    return onVaultThread<std::optional<QString>>(
        [store = *this, key = std::move(key), wait] { return store.readHere(key, wait); });
}

QCoro::Task<> SecretStore::write(QString key, QString value, Wait wait) const
{
    return onVaultThread<void>([store = *this, key = std::move(key), value = std::move(value),
                                   wait] { return store.writeHere(key, value, wait); });
}

QCoro::Task<> SecretStore::remove(QString key, Wait wait) const
{
    return onVaultThread<void>(
        [store = *this, key = std::move(key), wait] { return store.removeHere(key, wait); });
}

QCoro::Task<std::optional<QString>> SecretStore::readHere(QString key, Wait wait) const
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const Outcome outcome
        = co_await finish(job, QStringLiteral("reading \"%1\"").arg(key), timeout(wait));
    if (outcome == Outcome::NotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> SecretStore::writeHere(QString key, QString value, Wait wait) const
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    std::exception_ptr timedOut;
    try {
        co_await finish(job, QStringLiteral("writing \"%1\"").arg(key), timeout(wait));
        co_return;
    } catch (const VaultTimeout &) {
        timedOut = std::current_exception();
    }
    // The vault may have taken the value just after the deadline: what it holds now decides. The
    // read queues behind the write in the vault.
    std::optional<QString> stored;
    try {
        stored = co_await readHere(key, Wait::unattended);
    } catch (...) {
    }
    if (stored != value)
        std::rethrow_exception(timedOut);
    qCInfo(lcStore).noquote() << "The vault took" << key << "after the write's time-out";
}

QCoro::Task<> SecretStore::removeHere(QString key, Wait wait) const
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    co_await finish(job, QStringLiteral("removing \"%1\"").arg(key), timeout(wait));
}
