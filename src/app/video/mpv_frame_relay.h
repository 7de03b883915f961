#pragma once

#include <QQuickItem>

#include <functional>
#include <mutex>

/// Carries libmpv's "new frame" callbacks (on an mpv thread) and the render thread's news to a
/// surface item on the GUI thread, for as long as the item exists.
///
/// The render context outlives its item on the render thread, so its callbacks must never reach
/// the item directly: the item detaches itself here before it dies.
class MpvFrameRelay
{
public:
    explicit MpvFrameRelay(QQuickItem *item);

    /// Called by the item's destructor; later posts go nowhere.
    void detach();
    /// Runs `action` with the item on the GUI thread, if the item still exists then.
    void post(std::function<void(QQuickItem *)> action);
    /// The update callback of `mpv_render_context_set_update_callback`; `relay` is this relay.
    static void requestUpdate(void *relay);

private:
    std::mutex m_mutex;
    QQuickItem *m_item;
};
