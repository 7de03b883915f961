#include "video/mpv_frame_relay.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

MpvFrameRelay::MpvFrameRelay(QQuickItem *item)
    : m_item(item)
{
}

void MpvFrameRelay::detach()
{
    const std::lock_guard lock(m_mutex);
    m_item = nullptr;
}

void MpvFrameRelay::post(std::function<void(QQuickItem *)> action)
{
    const std::lock_guard lock(m_mutex);
    if (!m_item)
        return;
    // A queued call to a deleted object is dropped by Qt; detach() cannot interleave with posting.
    QQuickItem *item = m_item;
    QMetaObject::invokeMethod(
        item, [item, action = std::move(action)] { action(item); }, Qt::QueuedConnection);
}

void MpvFrameRelay::requestUpdate(void *relay)
{
    auto *self = static_cast<MpvFrameRelay *>(relay);
    const std::lock_guard lock(self->m_mutex);
    if (QQuickItem *item = self->m_item)
        QMetaObject::invokeMethod(
            item, [self, item] { self->frameReady(item); }, Qt::QueuedConnection);
}

void MpvFrameRelay::setMinimumInterval(int milliseconds)
{
    m_minimumInterval = std::max(0, milliseconds);
}

void MpvFrameRelay::frameReady(QQuickItem *item)
{
    if (m_minimumInterval <= 0) {
        item->update();
        return;
    }
    // One tick per interval for the whole GUI thread; it stops when nothing waits.
    struct Tick
    {
        QTimer timer;
        std::vector<QPointer<QQuickItem>> waiting;
    };
    static std::map<int, std::unique_ptr<Tick>> ticks;
    std::unique_ptr<Tick> &tick = ticks[m_minimumInterval];
    if (!tick) {
        tick = std::make_unique<Tick>();
        tick->timer.setInterval(m_minimumInterval);
        tick->timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick->timer, &QTimer::timeout, [t = tick.get()] {
            std::vector<QPointer<QQuickItem>> due;
            due.swap(t->waiting);
            for (const QPointer<QQuickItem> &waiting : due) {
                if (waiting)
                    waiting->update();
            }
            if (t->waiting.empty())
                t->timer.stop();
        });
    }
    if (std::find(tick->waiting.begin(), tick->waiting.end(), item) == tick->waiting.end())
        tick->waiting.emplace_back(item);
    if (!tick->timer.isActive())
        tick->timer.start();
}
