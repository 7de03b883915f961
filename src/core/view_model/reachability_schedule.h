#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <unordered_map>

/// Runs each card's connection checks once soon after the card appears, then every period.
/// Cards that appear together do not all start in one instant: their first runs are spread a
/// slot apart (at most over `spread`), so that a large site never stalls the event loop, and
/// each keeps its own phase afterwards. A removed card runs no more.
class ReachabilitySchedule : public QObject
{
    Q_OBJECT

public:
    using Run = std::function<void()>;

    explicit ReachabilitySchedule(std::chrono::milliseconds period = std::chrono::seconds(10),
        std::chrono::milliseconds spread = std::chrono::seconds(1), QObject *parent = nullptr);

    /// Schedules `run` under `key`, replacing what the key had.
    void add(const void *key, Run run);
    void remove(const void *key);
    void clear();

private:
    using Queue = std::multimap<qint64, const void *>;
    struct Entry
    {
        Run run;
        Queue::iterator position;
    };

    void placeNewcomers();
    void runDue();
    void arm();

    qint64 m_period;
    qint64 m_spread;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::unordered_map<const void *, Entry> m_entries;
    Queue m_queue;
    // Added since the last turn of the event loop; placed together so they can be spread.
    std::vector<const void *> m_newcomers;
};
