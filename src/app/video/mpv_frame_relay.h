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
    /// New frames redraw the item on a tick every `milliseconds` (0: at each frame), shared by
    /// every item of that interval, so that their frames land in one redraw of the window. A
    /// frame waits at most one tick. GUI thread.
    void setMinimumInterval(int milliseconds);

private:
    /// On the GUI thread, for the item that still exists.
    void frameReady(QQuickItem *item);

    std::mutex m_mutex;
    QQuickItem *m_item;
    int m_minimumInterval = 0; // GUI thread only
};
