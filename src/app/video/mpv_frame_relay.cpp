#include "video/mpv_frame_relay.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace {

/// Whether a window's render thread is drawing a frame, and the items waiting for it to finish.
///
/// A redraw asked while the render thread draws makes the GUI thread wait, at the next
/// synchronisation, until that frame is on screen: up to a whole frame through llvmpipe, during
/// which the GUI thread's timers (the held controls' repetition) cannot fire. A new picture asked
/// then waits for the frame instead, which the GUI thread would have waited for anyway.
class WindowFrames : public QObject
{
public:
    static WindowFrames *of(QQuickWindow *window)
    {
        // Found by name: without a meta-object of its own, any child would pass a typed search.
        QObject *frames
            = window->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
        return frames ? static_cast<WindowFrames *>(frames) : new WindowFrames(window);
    }

    void update(QQuickItem *item)
    {
        if (!m_drawing.load()) {
            item->update();
            return;
        }
        if (std::find(m_waiting.begin(), m_waiting.end(), item) == m_waiting.end())
            m_waiting.emplace_back(item);
        // Should the frame never end (the scene graph lost), the pictures still come.
        if (!m_fallback.isActive())
            m_fallback.start();
    }

private:
    static constexpr auto kName = "orvanto-window-frames";

    explicit WindowFrames(QQuickWindow *window)
        : QObject(window)
    {
        setObjectName(QLatin1String(kName));
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(50);
        connect(&m_fallback, &QTimer::timeout, this, &WindowFrames::release);
        // On the render thread; only the flag is touched there.
        connect(
            window, &QQuickWindow::beforeRendering, this, [this] { m_drawing = true; },
            Qt::DirectConnection);
        const auto ended = [this] {
            m_drawing = false;
            QMetaObject::invokeMethod(this, &WindowFrames::release, Qt::QueuedConnection);
        };
        connect(window, &QQuickWindow::frameSwapped, this, ended, Qt::DirectConnection);
        connect(window, &QQuickWindow::sceneGraphInvalidated, this, ended, Qt::DirectConnection);
    }

    void release()
    {
        m_fallback.stop();
        std::vector<QPointer<QQuickItem>> due;
        due.swap(m_waiting);
        for (const QPointer<QQuickItem> &item : due) {
            if (item)
                item->update();
        }
    }

    std::atomic_bool m_drawing = false;
    std::vector<QPointer<QQuickItem>> m_waiting; // GUI thread
    QTimer m_fallback;
};

/// Redraws `item` now, or once its window's render thread has finished the frame it draws.
void updateWhenFree(QQuickItem *item)
{
    if (QQuickWindow *window = item->window())
        WindowFrames::of(window)->update(item);
    else
        item->update();
}

} // namespace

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
        updateWhenFree(item);
        return;
    }
    // One tick per interval for the whole GUI thread; it stops when nothing waits. Its items
    // redraw at once, together: put off one by one, they would add frames of their own.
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
