#include "data/store/key_value_store.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"
#include "utils/task.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

#include <exception>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

/// One vault read that several readers wait for, and whose answer serves later readers for a
/// moment.
class SharedSecretRead : public QObject
{
    Q_OBJECT
public:
    SecretStore::Wait wait = SecretStore::Wait::unattended;
    bool done = false;
    std::optional<QString> value;
    std::exception_ptr error;
    /// Since the answer came.
    QElapsedTimer answered;

Q_SIGNALS:
    void finished();
};

namespace {
const QString kCredentials = QStringLiteral("credentials");
const QString kHelpdeskCredentials = QStringLiteral("helpdeskCredentials");
const QString kAsideMarker = QStringLiteral(".unreadable-");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Another process holds the lock only for one small write.
constexpr int kLockWaitMs = 5000;
// A writer names itself in its lock file right after creating it.
constexpr qint64 kOwnerlessLockMs = 1000;
constexpr int kLockRetryMs = 100;
// Every connection check of every card reads the site's cookie: a large site asked the vault
// about sixty times a second, each a D-Bus round trip. An answer is reused this long; this
// process's own writes replace it at once, another process's are seen this much later.
constexpr qint64 kSecretFreshMs = 2000;
} // namespace

KeyValueStore::FileStamp KeyValueStore::stampOf(const QString &path)
{
#ifdef Q_OS_LINUX
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, qint64(status.st_size),
        qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
        quint64(status.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch(), 0};
#endif
}

KeyValueStore::KeyValueStore(QString filePath, SecretStore secrets)
    : m_filePath(std::move(filePath))
    , m_secrets(std::move(secrets))
{
}

KeyValueStore &KeyValueStore::instance()
{
    static KeyValueStore store(defaultFilePath(), SecretStore());
    return store;
}

QString KeyValueStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/store.json");
}

bool KeyValueStore::isSecretKey(const QString &key)
{
    return key == kCredentials || key == kHelpdeskCredentials;
}

void KeyValueStore::setAside(const QString &reason)
{
    const QString aside = m_filePath + kAsideMarker
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    if (QFile::rename(m_filePath, aside)) {
        QFile::setPermissions(aside, kOwnerOnly);
        // One copy is enough to recover from; older ones would pile up.
        const QFileInfo info(m_filePath);
        QDir dir = info.absoluteDir();
        const QStringList older
            = dir.entryList({info.fileName() + kAsideMarker + QLatin1Char('*')}, QDir::Files);
        for (const QString &name : older) {
            if (dir.filePath(name) != aside)
                dir.remove(name);
        }
        qCWarning(lcStore).noquote()
            << "The store file" << m_filePath << "could not be read (" << reason << "); kept as"
            << aside << "and starting with an empty store";
        return;
    }
    m_blocked = QStringLiteral("The store file %1 could not be read (%2) nor moved aside")
                    .arg(m_filePath, reason);
    qCWarning(lcStore).noquote() << m_blocked
                                 << "; it is left untouched and nothing will be written";
}

void KeyValueStore::refresh()
{
    const FileStamp stamp = stampOf(m_filePath);
    if (m_loaded && stamp == m_stamp)
        return;
    m_loaded = true;
    m_blocked.clear();
    m_values.clear();
    load();
    m_stamp = stampOf(m_filePath);
}

void KeyValueStore::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    QString error;
    std::optional<QMap<QString, QString>> values = entriesOfFile(content, &error);
    if (!values) {
        setAside(error);
        return;
    }
    m_values = std::move(*values);
}

std::optional<QMap<QString, QString>> KeyValueStore::entriesOfFile(
    const QByteArray &content, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (document.isNull() || !document.isObject()) {
        *error = document.isNull() ? parseError.errorString() : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    QMap<QString, QString> values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            *error = QStringLiteral("the value of an entry is not a text");
            return std::nullopt;
        }
        // Secrets never come from the file, even one written by hand.
        if (!isSecretKey(it.key()))
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

namespace {

/// A lock file that names no owner although a live writer would have named itself long ago.
bool isOwnerlessLock(const QString &path)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (QLockFile(path).getLockInfo(&pid, &host, &application))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() && modified.msecsTo(QDateTime::currentDateTime()) > kOwnerlessLockMs;
}

} // namespace

void KeyValueStore::change(const std::function<void(QMap<QString, QString> &)> &edit, bool always)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        throw OrvantoError(
            QStringLiteral("Could not create the store directory %1").arg(info.absolutePath()));
    // Another process (the client, orvanto-cli) may have changed the file since it was read: the
    // change applies to the file as it is now, and no other writer runs meanwhile.
    const QString lockPath = m_filePath + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(kLockRetryMs) && lock.error() == QLockFile::LockFailedError
        && waited.elapsed() < kLockWaitMs) {
        // A writer killed between creating the lock and naming itself in it leaves a lock Qt
        // counts as held for 30 s. Its removal checks that no process holds the file.
        if (isOwnerlessLock(lockPath))
            lock.removeStaleLockFile();
    }
    if (!lock.isLocked()) {
        if (lock.error() == QLockFile::LockFailedError)
            throw OrvantoError(
                QStringLiteral("The store file %1 is locked by another program").arg(m_filePath));
        throw OrvantoError(
            QStringLiteral("Could not write the lock file of the store file %1; it is left as it "
                           "was")
                .arg(m_filePath));
    }
    refresh();
    QMap<QString, QString> values = m_values;
    edit(values);
    if (!always && values == m_values)
        return;
    save(values);
    m_values = std::move(values);
    m_stamp = stampOf(m_filePath);
}

void KeyValueStore::save(const QMap<QString, QString> &values)
{
    if (!m_blocked.isEmpty())
        throw OrvantoError(m_blocked);
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());

    // QSaveFile writes a temporary file, syncs it and renames it over the old one.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw OrvantoError(QStringLiteral("Could not write the store file %1: %2")
                               .arg(m_filePath, file.errorString()));
    file.setPermissions(kOwnerOnly);
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // commit() reports success after a failed buffered write (a full disk, a file-size limit)
    // and would put an empty file in place of the old one.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw OrvantoError(QStringLiteral("Could not write the store file %1 (%2); it is left as "
                                          "it was")
                               .arg(m_filePath, reason));
    }
    if (!file.commit())
        throw OrvantoError(QStringLiteral("Could not write the store file %1 (%2); it is left as "
                                          "it was")
                               .arg(m_filePath, file.errorString()));
}

QCoro::Task<std::optional<QString>> KeyValueStore::read(QString key, SecretStore::Wait wait)
{
    if (isSecretKey(key))
        co_return co_await readSecret(std::move(key), wait);
    refresh();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<std::optional<QString>> KeyValueStore::readSecret(QString key, SecretStore::Wait wait)
{
    // Kept alive by every reader, whatever happens to the map meanwhile.
    std::shared_ptr<SharedSecretRead> shared;
    const auto it = m_secretReads.find(key);
    // A reader that may wait for a prompt does not join one that gives up sooner.
    const auto joinable = [&](const SharedSecretRead &read) {
        return read.done ? !read.answered.hasExpired(kSecretFreshMs)
                         : m_secrets.timeout(read.wait) >= m_secrets.timeout(wait);
    };
    if (it != m_secretReads.end() && joinable(*it->second)) {
        shared = it->second;
        if (!shared->done) {
            co_await qCoro(shared.get(), &SharedSecretRead::finished);
            // A slow vault gathers many readers; all going on in one turn would stall the loop.
            co_await WaitForTurn{};
        }
    } else {
        shared = std::make_shared<SharedSecretRead>();
        shared->wait = wait;
        m_secretReads.insert_or_assign(key, shared);
        try {
            shared->value = co_await m_secrets.read(key, wait);
        } catch (...) {
            shared->error = std::current_exception();
        }
        // A failure is not kept: the next reader asks the vault again.
        if (const auto it = m_secretReads.find(key);
            shared->error && it != m_secretReads.end() && it->second == shared)
            m_secretReads.erase(it);
        shared->answered.start();
        shared->done = true;
        Q_EMIT shared->finished();
    }
    if (shared->error)
        std::rethrow_exception(shared->error);
    // A copy: QCoro 0.8 moves from a returned lvalue, which would empty it for the other readers.
    std::optional<QString> value = shared->value;
    co_return value;
}

QCoro::Task<> KeyValueStore::write(QString key, QString value, SecretStore::Wait wait)
{
    if (isSecretKey(key)) {
        m_secretReads.erase(key);
        co_await m_secrets.write(key, value, wait);
        // A read that started meanwhile may hold the older text.
        m_secretReads.erase(key);
        co_return;
    }
    change([&](QMap<QString, QString> &values) { values.insert(key, value); });
}

QCoro::Task<> KeyValueStore::remove(QString key, SecretStore::Wait wait)
{
    if (isSecretKey(key)) {
        m_secretReads.erase(key);
        co_await m_secrets.remove(key, wait);
        m_secretReads.erase(key);
        co_return;
    }
    change([&](QMap<QString, QString> &values) { values.remove(key); });
}

QCoro::Task<> KeyValueStore::removeAll()
{
    // Each part is attempted even when another fails, so a sign-out removes all it can.
    std::exception_ptr failure;
    try {
        change([](QMap<QString, QString> &values) { values.clear(); }, true);
    } catch (...) {
        failure = std::current_exception();
    }
    for (const QString &key : {kCredentials, kHelpdeskCredentials}) {
        m_secretReads.erase(key);
        try {
            co_await m_secrets.remove(key);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        m_secretReads.erase(key);
    }
    if (failure)
        std::rethrow_exception(failure);
}

#include "key_value_store.moc"
