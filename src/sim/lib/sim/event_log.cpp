/*
 * Stamps each event with its kind, a running number and a time, then stores it, appends it to the
 * log file if one is open, and signals it. Protocol errors take the same path, so they share one
 * numbering with all other events. Events live in memory until cleared.
 */
#include "sim/event_log.h"

#include "sim/sim_logging.h"

#include <QJsonDocument>

namespace sim {

EventLog::EventLog(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
}

QJsonObject EventLog::add(const QString &kind, QJsonObject fields)
{
    // These inserts replace fields of the same name passed in by the caller.
    fields.insert(QStringLiteral("kind"), kind);
    fields.insert(QStringLiteral("seq"), ++m_seq);
    fields.insert(QStringLiteral("t"), m_clock.nsecsElapsed() / 1e6);
    m_events.append(fields);
    if (m_file) {
        m_file->write(QJsonDocument(fields).toJson(QJsonDocument::Compact));
        m_file->write("\n");
        m_file->flush();
    }
    Q_EMIT eventAdded(fields);
    return fields;
}

QJsonObject EventLog::protocolError(
    const QString &serverId, const QString &what, QJsonObject fields)
{
    fields.insert(QStringLiteral("server"), serverId);
    fields.insert(QStringLiteral("error"), what);
    qCWarning(lcProtocol, "orvanto-sim: protocol error at %s: %s", qPrintable(serverId),
        qPrintable(what));
    return add(QStringLiteral("protocolError"), fields);
}

QList<QJsonObject> EventLog::events(const QString &kind) const
{
    QList<QJsonObject> result;
    for (const QJsonObject &e : m_events) {
        if (e.value(QStringLiteral("kind")).toString() == kind)
            result.append(e);
    }
    return result;
}

void EventLog::clear()
{
    // The counter and clock run on, so numbers stay unique across a clear.
    m_events.clear();
}

bool EventLog::openFile(const QString &path, QString *error)
{
    // Opened in a local first: if that fails, the file already in use stays.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = file->errorString();
        return false;
    }
    m_file = std::move(file);
    return true;
}

} // namespace sim
