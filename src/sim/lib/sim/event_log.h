#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <memory>

namespace sim {

/// Everything the simulator saw, in order, with monotonic timestamps; optionally as JSON lines.
class EventLog : public QObject
{
    Q_OBJECT

public:
    explicit EventLog(QObject *parent = nullptr);

    /// Adds "seq" and "t" (milliseconds since the log started, monotonic) and records it.
    QJsonObject add(const QString &kind, QJsonObject fields);
    /// Records a request or frame that a real peer would refuse, as a "protocolError" event, and
    /// warns, so that a test that did not declare it fails.
    QJsonObject protocolError(
        const QString &serverId, const QString &what, QJsonObject fields = {});
    QList<QJsonObject> events() const { return m_events; }
    QList<QJsonObject> events(const QString &kind) const;
    void clear();
    bool openFile(const QString &path, QString *error);

Q_SIGNALS:
    void eventAdded(const QJsonObject &event);

private:
    QElapsedTimer m_clock;
    QList<QJsonObject> m_events;
    qint64 m_seq = 0;
    std::unique_ptr<QFile> m_file;
};

} // namespace sim
