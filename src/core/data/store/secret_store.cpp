#include "data/store/secret_store.h"

#include "exceptions/orvanto_error.h"
#include "logging.h"

#include <QStandardPaths>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <exception>

namespace {

enum class Outcome { Done, NotFound };

/// The vault did not answer in time.
class VaultTimeout : public OrvantoError
{
public:
    using OrvantoError::OrvantoError;
};

/// Runs a started job under our deadline. A job that outlives it deletes itself whenever it ends.
QCoro::Task<Outcome> finish(QKeychain::Job *job, QString action, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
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
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const Outcome outcome
        = co_await finish(job, QStringLiteral("reading \"%1\"").arg(key), timeout(wait));
    if (outcome == Outcome::NotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> SecretStore::write(QString key, QString value, Wait wait) const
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
        stored = co_await read(key);
    } catch (...) {
    }
    if (stored != value)
        std::rethrow_exception(timedOut);
    qCInfo(lcStore).noquote() << "The vault took" << key << "after the write's time-out";
}

QCoro::Task<> SecretStore::remove(QString key, Wait wait) const
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    co_await finish(job, QStringLiteral("removing \"%1\"").arg(key), timeout(wait));
}
