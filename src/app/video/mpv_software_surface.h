#pragma once

#include "video/mpv_player.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class MpvFrameRelay;

struct mpv_handle;
struct mpv_render_context;

/// Draws a player's picture through libmpv's software renderer: slow, but it works on any scene
/// graph, including the software one that has no OpenGL.
class MpvSoftwareSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit MpvSoftwareSurface(QQuickItem *parent = nullptr);
    ~MpvSoftwareSurface() override;

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    /// New frames redraw the item at most once per `milliseconds`; 0 at each frame.
    void setMinimumFrameInterval(int milliseconds);
    /// Whether the whole picture is kept, with black bars around it (the player's panscan at 0).
    /// libmpv then draws only the picture, and the bars are drawn as plain black.
    void setLetterbox(bool letterbox);

    /// The render context, shared with the node that draws with it on the render thread.
    struct SharedContext;

Q_SIGNALS:
    void playerChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void createContext();
    void freeContext();

    QPointer<MpvPlayer> m_player;
    std::shared_ptr<MpvFrameRelay> m_relay;
    std::shared_ptr<mpv_handle> m_handle;
    std::shared_ptr<SharedContext> m_shared;
    bool m_letterbox = false;
};
