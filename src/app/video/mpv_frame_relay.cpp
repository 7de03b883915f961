#include "video/mpv_frame_relay.h"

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
    if (self->m_item)
        QMetaObject::invokeMethod(self->m_item, &QQuickItem::update, Qt::QueuedConnection);
}
