#pragma once

#include "video/mpv_player.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MpvFrameRelay;

struct mpv_handle;

/// Draws a player's picture through libmpv's OpenGL render API; needs the OpenGL scene graph.
///
/// A framebuffer item rather than an underlay or a render node: the picture is an ordinary texture
/// in the scene, so indicators and controls stack over it, and its renderer lives and dies on the
/// render thread, where its render context must be freed.
class MpvGlSurface : public QQuickFramebufferObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit MpvGlSurface(QQuickItem *parent = nullptr);
    ~MpvGlSurface() override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    /// New frames redraw the item at most once per `milliseconds`; 0 at each frame.
    void setMinimumFrameInterval(int milliseconds);

    Renderer *createRenderer() const override;
    /// Told by the renderer, on the GUI thread, when its render context for `handle` appears or
    /// goes away.
    void onRenderContext(mpv_handle *handle, bool ready);

Q_SIGNALS:
    void playerChanged();

private:
    QPointer<MpvPlayer> m_player;
    std::shared_ptr<MpvFrameRelay> m_relay;
};
