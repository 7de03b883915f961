#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

/// Texts kept in the operating system's credential vault (Secret Service on Linux, Credential
/// Manager on Windows) through QtKeychain, never in a plain file.
///
/// Each entry is the vault item of service `service()` and key (account) the entry's name. Every
/// job has its own time-out, since a locked or hung vault would otherwise keep it waiting; a
/// missing, locked or hung vault throws OrvantoError with a clear message. An operation the user
/// started and watches (a sign-in) may make the desktop ask to unlock or create a keyring: it
/// waits `promptTimeout` for the user's answer instead. A write that timed out is read back, and
/// succeeds when the vault holds the value after all.
///
/// A job that timed out is abandoned, not cancelled: the vault may still carry it out, but always
/// before any job asked for after it, so a later write or removal of the same entry wins. At the
/// end of the process, writes and removals still under way get `kDefaultTimeout` to finish.
class SecretStore
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
    static constexpr std::chrono::milliseconds kPromptTimeout{120000};

    /// How long an operation waits for the vault.
    enum class Wait {
        /// Nobody is there to answer a prompt: the time-out.
        unattended,
        /// The user may be answering the vault's prompt: the prompt's time-out.
        prompt,
    };

    explicit SecretStore(QString service = defaultService(),
        std::chrono::milliseconds timeout = kDefaultTimeout,
        std::chrono::milliseconds promptTimeout = kPromptTimeout);

    /// "orvanto-plus"; "orvanto-plus-test" when QStandardPaths test mode is on, so tests never
    /// touch a user's entries.
    static QString defaultService();

    const QString &service() const { return m_service; }
    std::chrono::milliseconds timeout(Wait wait) const
    {
        return wait == Wait::prompt ? m_promptTimeout : m_timeout;
    }

    /// The stored text, or no value when the vault has no such entry.
    QCoro::Task<std::optional<QString>> read(QString key, Wait wait = Wait::unattended) const;
    QCoro::Task<> write(QString key, QString value, Wait wait = Wait::unattended) const;
    /// Removing an absent entry succeeds.
    QCoro::Task<> remove(QString key, Wait wait = Wait::unattended) const;

private:
    // The jobs themselves, on the vault's thread.
    QCoro::Task<std::optional<QString>> readHere(QString key, Wait wait) const;
    QCoro::Task<> writeHere(QString key, QString value, Wait wait) const;
    QCoro::Task<> removeHere(QString key, Wait wait) const;

    QString m_service;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_promptTimeout;
};
