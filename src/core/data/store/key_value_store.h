#pragma once

#include "data/store/secret_store.h"

#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class SharedSecretRead;

/// The program's persistent key-value store of texts, one per operating-system user.
///
/// Plain entries live in one JSON file (an object of texts), "store.json" in the user's data
/// directory, readable by its owner only, rewritten atomically on every write (a crash, a full
/// disk or a file-size limit leaves the old or the new file, never a torn or empty one; a failed
/// write throws and changes nothing). Keys are only JSON members, never file names. The two
/// secret entries, "credentials" and "helpdeskCredentials", live only in the credential vault
/// (SecretStore), never in the file. A file that cannot be read is moved aside
/// ("store.json.unreadable-<time>", owner-only, replacing any older one) with a warning and the
/// store starts empty.
///
/// Several processes share the file (the client and orvanto-cli): it is read again whenever it
/// changed, and every change is made under a lock file ("store.json.lock") to the file as it is
/// at that moment, so one process never writes back what another removed.
///
/// Loaded on first use; every caller of the process shares `instance()`. Failures throw
/// OrvantoError.
class KeyValueStore
{
public:
    KeyValueStore(QString filePath, SecretStore secrets);

    /// The process's store: defaultFilePath() and the default vault service.
    static KeyValueStore &instance();
    /// "<AppDataLocation>/store.json".
    static QString defaultFilePath();
    /// Whether the entry lives in the vault.
    static bool isSecretKey(const QString &key);

    /// The plain entries of a store file's content, without the secret keys; no value, with
    /// `error` set, when the content is not a JSON object of texts.
    static std::optional<QMap<QString, QString>> entriesOfFile(
        const QByteArray &content, QString *error);

    const QString &filePath() const { return m_filePath; }
    const SecretStore &secrets() const { return m_secrets; }

    /// The stored text, or no value. Reads of a vault entry that overlap share one vault request:
    /// the vault answers one job at a time, so a burst of reads would otherwise queue up and
    /// run past their time-outs. A vault answer also serves the reads of the next two seconds;
    /// a write or removal through this store replaces it at once. `wait` applies to a vault entry
    /// (see SecretStore::Wait).
    QCoro::Task<std::optional<QString>> read(
        QString key, SecretStore::Wait wait = SecretStore::Wait::unattended);
    /// Completes once the value is on disk (or in the vault).
    QCoro::Task<> write(
        QString key, QString value, SecretStore::Wait wait = SecretStore::Wait::unattended);
    /// Removes one entry; an absent one is fine.
    QCoro::Task<> remove(QString key, SecretStore::Wait wait = SecretStore::Wait::unattended);
    /// Removes every entry: every key of the file and both vault entries.
    QCoro::Task<> removeAll();

private:
    /// One version of the file: every save renames a new file over it.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0;
        quint64 id = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &path);

    QCoro::Task<std::optional<QString>> readSecret(QString key, SecretStore::Wait wait);
    /// Loads the file unless the version loaded is still the one on disk.
    void refresh();
    void load();
    /// Under the lock, applies `edit` to the entries on disk and saves them when they changed
    /// (or `always`).
    void change(const std::function<void(QMap<QString, QString> &)> &edit, bool always = false);
    void save(const QMap<QString, QString> &values);
    void setAside(const QString &reason);

    QString m_filePath;
    SecretStore m_secrets;
    bool m_loaded = false;
    FileStamp m_stamp;
    /// Set when an unreadable file could not be moved aside: it must not be overwritten.
    QString m_blocked;
    QMap<QString, QString> m_values;
    /// The vault read in flight or freshly answered per entry; a write or removal drops it, so
    /// that reads asked for after the change do not get the older text.
    std::map<QString, std::shared_ptr<SharedSecretRead>> m_secretReads;
};
