/*
 * Stores a boolean as one of two exact texts and reads it back, so "True" or "1" is refused
 * instead of guessed at.
 */
#include "data/store/stored_flag.h"

#include "exceptions/orvanto_error.h"

QCoro::Task<bool> readStoredFlag(KeyValueStore &store, QString key, bool whenAbsent)
{
    const std::optional<QString> text = co_await store.read(key);
    // The default covers a missing entry only; an empty text goes on to the throw.
    if (!text)
        co_return whenAbsent;
    if (*text == QStringLiteral("true"))
        co_return true;
    if (*text == QStringLiteral("false"))
        co_return false;
    throw FormatError(QStringLiteral("Invalid stored flag \"%1\" under \"%2\"").arg(*text, key));
}

QCoro::Task<> writeStoredFlag(KeyValueStore &store, QString key, bool value)
{
    co_await store.write(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}
