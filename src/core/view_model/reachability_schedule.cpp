/*
 * Runs keyed callbacks periodically from one single-shot timer, armed for the earliest due time in
 * a queue ordered by milliseconds of one clock. New keys wait in a list until the event loop's
 * next turn, which spreads them over the queue; each run then queues its key again. A key is
 * either in that list, its entry's position being the queue's end, or in the queue, with the
 * position pointing at it.
 */
#include "view_model/reachability_schedule.h"

#include <algorithm>

namespace {
// One card's two checks cost the event loop well under a millisecond to start.
constexpr qint64 kSlotMs = 1;
// Cards run per timer turn at most, so one turn stays short even when the loop fell behind.
constexpr int kRunsPerTurn = 8;
} // namespace

ReachabilitySchedule::ReachabilitySchedule(
    std::chrono::milliseconds period, std::chrono::milliseconds spread, QObject *parent)
    : QObject(parent)
    , m_period(period.count())
    , m_spread(spread.count())
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReachabilitySchedule::runDue);
}

void ReachabilitySchedule::add(const void *key, Run run)
{
    remove(key);
    m_entries.emplace(key, Entry{std::move(run), m_queue.end()});
    m_newcomers.push_back(key);
    // Only the first newcomer posts the placement; those added before it runs share it.
    if (m_newcomers.size() == 1)
        QTimer::singleShot(0, this, &ReachabilitySchedule::placeNewcomers);
}

void ReachabilitySchedule::remove(const void *key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    if (it->second.position != m_queue.end())
        m_queue.erase(it->second.position);
    else
        m_newcomers.erase(std::find(m_newcomers.begin(), m_newcomers.end(), key));
    m_entries.erase(it);
}

void ReachabilitySchedule::clear()
{
    m_entries.clear();
    m_queue.clear();
    m_newcomers.clear();
    m_timer.stop();
}

void ReachabilitySchedule::placeNewcomers()
{
    // Removing the newcomers does not cancel the posted call, so it may find nothing to place.
    if (m_newcomers.empty())
        return;
    const qint64 now = m_clock.elapsed();
    const qint64 count = qint64(m_newcomers.size());
    // With a spread of 1000, 4 cards start 0, 1, 2 and 3 ms from now; 2000 cards start two per
    // millisecond.
    const qint64 span = std::min(m_spread, count * kSlotMs);
    for (qint64 i = 0; i < count; ++i) {
        const void *key = m_newcomers[std::size_t(i)];
        m_entries.at(key).position = m_queue.emplace(now + i * span / count, key);
    }
    m_newcomers.clear();
    arm();
}

void ReachabilitySchedule::runDue()
{
    const qint64 now = m_clock.elapsed();
    for (int runs = 0; runs < kRunsPerTurn && !m_queue.empty(); ++runs) {
        const auto first = m_queue.begin();
        if (first->first > now)
            break;
        // With a period of 10000, a run due at 5000 but made at 5200 is next due at 15000; made at
        // 16000, it is next due at 16001, so missed rounds are dropped and this turn cannot take
        // the key twice.
        const qint64 due = first->first;
        const void *key = first->second;
        m_queue.erase(first);
        Entry &entry = m_entries.at(key);
        // Keeps the card's phase: a late turn does not push its later rounds back.
        entry.position = m_queue.emplace(std::max(due + m_period, now + 1), key);
        // A copy, because the callback may remove its own key and so destroy the stored function
        // while it runs.
        const Run run = entry.run;
        run();
    }
    arm();
}

void ReachabilitySchedule::arm()
{
    if (m_queue.empty()) {
        m_timer.stop();
        return;
    }
    const qint64 wait = m_queue.begin()->first - m_clock.elapsed();
    // Cards left over from a full turn are already due: their negative wait becomes 0.
    m_timer.start(int(std::clamp<qint64>(wait, 0, m_period)));
}
