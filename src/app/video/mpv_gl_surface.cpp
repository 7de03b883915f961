/*
 * The GUI-thread side of the video item: it hands its player to the renderer through a redraw, and
 * tells that player whether a render context exists for it. The relay is shared with the renderer,
 * which may outlive the item.
 */
#include "video/mpv_gl_surface.h"

#include "video/mpv_frame_relay.h"
#include "video/mpv_gl_renderer.h"
#include "video/mpv_player.h"

MpvGlSurface::MpvGlSurface(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
    , m_relay(std::make_shared<MpvFrameRelay>(this))
{
}

MpvGlSurface::~MpvGlSurface()
{
    m_relay->detach();
    if (m_player)
        m_player->setVideoOutputReady(false);
}

void MpvGlSurface::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        m_player->setVideoOutputReady(false);
    }
    m_player = player;
    // The renderer drops its render context at the next frame, which lets the core go.
    if (m_player)
        connect(m_player, &QObject::destroyed, this, &QQuickItem::update);
    update();
    Q_EMIT playerChanged();
}

QQuickFramebufferObject::Renderer *MpvGlSurface::createRenderer() const
{
    return new MpvGlRenderer(m_relay);
}

void MpvGlSurface::onRenderContext(mpv_handle *handle, bool ready)
{
    // Posts can arrive after the player has changed: going from A to B, the late "gone" for A's
    // handle fails this comparison and leaves B's state alone.
    if (m_player && m_player->handle().get() == handle)
        m_player->setVideoOutputReady(ready);
}

void MpvGlSurface::setMinimumFrameInterval(int milliseconds)
{
    m_relay->setMinimumInterval(milliseconds);
}
