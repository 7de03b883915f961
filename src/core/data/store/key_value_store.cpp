#include "data/store/key_value_store.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

#include <exception>

/// One vault read that several readers wait for.
class SharedSecretRead : public QObject
{
    Q_OBJECT
public:
    bool done = false;
    std::optional<QString> value;
    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};

namespace {
const QString kCredentials = QStringLiteral("credentials");
const QString kHelpdeskCredentials = QStringLiteral("helpdeskCredentials");
} // namespace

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
    const QString aside = m_filePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    if (QFile::rename(m_filePath, aside)) {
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

void KeyValueStore::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(file.errorString());
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    file.close();
    if (document.isNull() || !document.isObject()) {
        setAside(
            document.isNull() ? parseError.errorString() : QStringLiteral("not a JSON object"));
        return;
    }
    QMap<QString, QString> values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            setAside(QStringLiteral("the value of an entry is not a text"));
            return;
        }
        // Secrets never come from the file, even one written by hand.
        if (!isSecretKey(it.key()))
            values.insert(it.key(), it.value().toString());
    }
    m_values = std::move(values);
}

void KeyValueStore::save(const QMap<QString, QString> &values)
{
    if (!m_blocked.isEmpty())
        throw OrvantoError(m_blocked);
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        throw OrvantoError(
            QStringLiteral("Could not create the store directory %1").arg(info.absolutePath()));
    // QSaveFile writes a temporary file, syncs it and renames it over the old one.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw OrvantoError(QStringLiteral("Could not write the store file %1: %2")
                               .arg(m_filePath, file.errorString()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (file.write(data) != data.size() || !file.commit())
        throw OrvantoError(QStringLiteral("Could not write the store file %1: %2")
                               .arg(m_filePath, file.errorString()));
}

QCoro::Task<std::optional<QString>> KeyValueStore::read(QString key)
{
    if (isSecretKey(key))
        co_return co_await readSecret(std::move(key));
    ensureLoaded();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<std::optional<QString>> KeyValueStore::readSecret(QString key)
{
    // Kept alive by every reader, whatever happens to the map meanwhile.
    std::shared_ptr<SharedSecretRead> shared;
    if (const auto it = m_secretReads.find(key); it != m_secretReads.end()) {
        shared = it->second;
        if (!shared->done)
            co_await qCoro(shared.get(), &SharedSecretRead::finished);
    } else {
        shared = std::make_shared<SharedSecretRead>();
        m_secretReads.emplace(key, shared);
        try {
            shared->value = co_await m_secrets.read(key);
        } catch (...) {
            shared->error = std::current_exception();
        }
        if (const auto it = m_secretReads.find(key);
            it != m_secretReads.end() && it->second == shared)
            m_secretReads.erase(it);
        shared->done = true;
        Q_EMIT shared->finished();
    }
    if (shared->error)
        std::rethrow_exception(shared->error);
    // A copy: QCoro 0.8 moves from a returned lvalue, which would empty it for the other readers.
    std::optional<QString> value = shared->value;
    co_return value;
}

QCoro::Task<> KeyValueStore::write(QString key, QString value)
{
    if (isSecretKey(key)) {
        m_secretReads.erase(key);
        co_await m_secrets.write(key, value);
        co_return;
    }
    ensureLoaded();
    QMap<QString, QString> values = m_values;
    values.insert(key, value);
    save(values);
    m_values = std::move(values);
}

QCoro::Task<> KeyValueStore::remove(QString key)
{
    if (isSecretKey(key)) {
        m_secretReads.erase(key);
        co_await m_secrets.remove(key);
        co_return;
    }
    ensureLoaded();
    if (!m_values.contains(key))
        co_return;
    QMap<QString, QString> values = m_values;
    values.remove(key);
    save(values);
    m_values = std::move(values);
}

QCoro::Task<> KeyValueStore::removeAll()
{
    // Each part is attempted even when another fails, so a sign-out removes all it can.
    std::exception_ptr failure;
    try {
        ensureLoaded();
        save({});
        m_values.clear();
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
    }
    if (failure)
        std::rethrow_exception(failure);
}

#include "key_value_store.moc"
