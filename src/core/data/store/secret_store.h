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
/// missing, locked or hung vault throws OrvantoError with a clear message.
class SecretStore
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    explicit SecretStore(
        QString service = defaultService(), std::chrono::milliseconds timeout = kDefaultTimeout);

    /// "orvanto-plus"; "orvanto-plus-test" when QStandardPaths test mode is on, so tests never
    /// touch a user's entries.
    static QString defaultService();

    const QString &service() const { return m_service; }

    /// The stored text, or no value when the vault has no such entry.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    QCoro::Task<> write(QString key, QString value) const;
    /// Removing an absent entry succeeds.
    QCoro::Task<> remove(QString key) const;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};
