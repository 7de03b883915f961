#pragma once

#include "video/mpv_player.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// The picture of a player, black where there is none: draws through OpenGL when the scene graph
/// runs on OpenGL, in software otherwise.
class VideoSurface : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(Renderer renderer READ renderer NOTIFY rendererChanged)
    /// Redraws for new frames at most this many times a second; 0, the default, at every frame.
    /// Many small pictures in one window redraw it all at each of their frames: a cap near
    /// their streams' rate keeps every frame and spares the redraws in between.
    Q_PROPERTY(int maximumFrameRate READ maximumFrameRate WRITE setMaximumFrameRate NOTIFY
            maximumFrameRateChanged)
    /// Draws in software when OpenGL itself is emulated in software (no GPU), where libmpv's
    /// software renderer costs a fraction of its shaders run on the CPU, and has no shaders to
    /// build before the first picture. False, the default, keeps OpenGL wherever the scene graph
    /// has it. Read when the item joins its window (libmpv gives a player one renderer at a time).
    Q_PROPERTY(bool softwareWithoutGpu READ softwareWithoutGpu WRITE setSoftwareWithoutGpu NOTIFY
            softwareWithoutGpuChanged)
    /// How many times the picture is enlarged on screen, from 1 to 8: libmpv draws the part shown
    /// at full quality, and the camera knows nothing of it. Back to 1 with each new stream.
    Q_PROPERTY(qreal zoom READ zoom NOTIFY zoomChanged)

public:
    /// Contain shows the whole picture with black bars; Cover fills the area and crops.
    enum FillMode { Contain, Cover };
    Q_ENUM(FillMode)
    /// How the picture is drawn; Pending until the item is in a window.
    enum Renderer { Pending, OpenGL, Software };
    Q_ENUM(Renderer)

    explicit VideoSurface(QQuickItem *parent = nullptr);

    MpvPlayer *player() const { return m_player; }
    void setPlayer(MpvPlayer *player);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode fillMode);
    Renderer renderer() const { return m_renderer; }
    int maximumFrameRate() const { return m_maximumFrameRate; }
    void setMaximumFrameRate(int rate);
    bool softwareWithoutGpu() const { return m_softwareWithoutGpu; }
    void setSoftwareWithoutGpu(bool enabled);
    qreal zoom() const { return m_zoom; }

    static constexpr qreal kMaximumZoom = 8;
    /// Enlarges the picture `factor` times (bounded to 1..8), the point of it under `at` (in the
    /// item's coordinates) staying there.
    Q_INVOKABLE void zoomAt(qreal factor, QPointF at);
    /// Moves the enlarged picture by `delta` pixels, never past its edges.
    Q_INVOKABLE void panBy(QPointF delta);
    Q_INVOKABLE void resetZoom();

Q_SIGNALS:
    void playerChanged();
    void fillModeChanged();
    void rendererChanged();
    void maximumFrameRateChanged();
    void softwareWithoutGpuChanged();
    void zoomChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void createSurface(QQuickWindow *window);
    void bindSurface();
    void applyFillMode();
    /// The picture's size at 1x in the item, as libmpv scales it for the fill mode.
    QSizeF pictureSize() const;
    /// Where the picture, as shown, begins in the item.
    QPointF pictureStart() const;
    /// Enlarges the picture `zoom` times with its beginning at `start`, or as near as keeps it
    /// over the whole item along each side where it is larger, and tells libmpv.
    void applyZoom(qreal zoom, QPointF start);

    QPointer<MpvPlayer> m_player;
    QQuickItem *m_surface = nullptr;
    FillMode m_fillMode = Contain;
    Renderer m_renderer = Pending;
    int m_maximumFrameRate = 0;
    bool m_softwareWithoutGpu = false;
    qreal m_zoom = 1;
    // libmpv's unit: a fraction of the enlarged picture's size.
    QPointF m_pan;
};
