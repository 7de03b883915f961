#include "video/video_surface.h"
#include "app_logging.h"

#include "video/graphics_api.h"
#include "video/mpv_gl_surface.h"
#include "video/mpv_player.h"
#include "video/mpv_software_surface.h"

#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRendererInterface>

#include <cmath>

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void VideoSurface::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    if (m_player)
        m_player->disconnect(this);
    m_player = player;
    bindSurface();
    applyFillMode();
    if (player) {
        connect(player, &MpvPlayer::sourceChanged, this, &VideoSurface::resetZoom);
        connect(player, &MpvPlayer::videoSizeChanged, this,
            [this] { applyZoom(m_zoom, pictureStart()); });
    }
    Q_EMIT playerChanged();
}

void VideoSurface::setFillMode(FillMode fillMode)
{
    if (fillMode == m_fillMode)
        return;
    m_fillMode = fillMode;
    applyFillMode();
    applyZoom(m_zoom, pictureStart());
    Q_EMIT fillModeChanged();
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange && value.window && !m_surface)
        createSurface(value.window);
    QQuickItem::itemChange(change, value);
}

void VideoSurface::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_surface)
        m_surface->setSize(newGeometry.size());
    if (newGeometry.size() != oldGeometry.size())
        applyZoom(m_zoom, pictureStart());
}

void VideoSurface::createSurface(QQuickWindow *window)
{
    // Known before the scene graph starts; every window of the process shares it.
    const bool openGl = window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
    if (openGl && !(m_softwareWithoutGpu && openGlIsEmulated())) {
        m_surface = new MpvGlSurface(this);
        m_renderer = OpenGL;
    } else {
        m_surface = new MpvSoftwareSurface(this);
        m_renderer = Software;
        if (!openGl)
            qCInfo(lcVideo) << "The scene graph has no OpenGL: video is drawn in software";
    }
    m_surface->setSize(size());
    bindSurface();
    applyFillMode();
    update();
    Q_EMIT rendererChanged();
}

void VideoSurface::bindSurface()
{
    const int interval = m_maximumFrameRate > 0 ? 1000 / m_maximumFrameRate : 0;
    if (auto *gl = qobject_cast<MpvGlSurface *>(m_surface)) {
        gl->setMinimumFrameInterval(interval);
        gl->setPlayer(m_player);
    } else if (auto *software = qobject_cast<MpvSoftwareSurface *>(m_surface)) {
        software->setMinimumFrameInterval(interval);
        software->setPlayer(m_player);
    }
}

void VideoSurface::setMaximumFrameRate(int rate)
{
    rate = std::max(0, rate);
    if (m_maximumFrameRate == rate)
        return;
    m_maximumFrameRate = rate;
    bindSurface();
    Q_EMIT maximumFrameRateChanged();
}

void VideoSurface::setSoftwareWithoutGpu(bool enabled)
{
    if (m_softwareWithoutGpu == enabled)
        return;
    m_softwareWithoutGpu = enabled;
    Q_EMIT softwareWithoutGpuChanged();
}

void VideoSurface::applyFillMode()
{
    // Enlarged, the picture may spread over the bars.
    if (auto *software = qobject_cast<MpvSoftwareSurface *>(m_surface))
        software->setLetterbox(m_fillMode == Contain && m_zoom == 1);
    // libmpv crops and scales the picture itself, for both renderers alike.
    if (!m_player)
        return;
    const QString panscan = m_fillMode == Cover ? QStringLiteral("1.0") : QStringLiteral("0.0");
    m_player->setMpvProperty(QStringLiteral("panscan"), panscan);
}

QSGNode *VideoSurface::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The software picture is opaque and black until its first frame: a black layer under it
    // would only cost a pass over its pixels at every frame where OpenGL runs on the processor.
    if (m_renderer == Software) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGRectangleNode *>(oldNode);
    if (!node) {
        node = window()->createRectangleNode();
        node->setColor(Qt::black);
    }
    node->setRect(boundingRect());
    return node;
}

QSizeF VideoSurface::pictureSize() const
{
    const QSizeF area = size();
    const QSizeF video = m_player ? QSizeF(m_player->videoSize()) : QSizeF();
    if (video.isEmpty() || area.isEmpty())
        return area;
    return video.scaled(
        area, m_fillMode == Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
}

namespace {

/// Along one side of `area` pixels, where the picture of `picture` pixels at 1x, enlarged `zoom`
/// times and moved by `pan`, begins: libmpv centres it, then moves it.
qreal pictureStart(qreal area, qreal picture, qreal zoom, qreal pan)
{
    return (area - picture * zoom) / 2 + pan * picture * zoom;
}

/// The move that puts the enlarged picture's beginning at `start`, kept so that the picture
/// covers the side wherever it is larger than it.
qreal panFor(qreal start, qreal area, qreal picture, qreal zoom)
{
    const qreal enlarged = picture * zoom;
    if (enlarged <= 0)
        return 0;
    const qreal pan = (start - (area - enlarged) / 2) / enlarged;
    const qreal bound = std::max<qreal>(0, (enlarged - area) / (2 * enlarged));
    return std::clamp(pan, -bound, bound);
}

} // namespace

QPointF VideoSurface::pictureStart() const
{
    const QSizeF picture = pictureSize();
    return {::pictureStart(width(), picture.width(), m_zoom, m_pan.x()),
        ::pictureStart(height(), picture.height(), m_zoom, m_pan.y())};
}

void VideoSurface::zoomAt(qreal factor, QPointF at)
{
    const qreal zoom = std::clamp<qreal>(factor, 1, kMaximumZoom);
    const QSizeF picture = pictureSize();
    const QPointF start = pictureStart();
    // The point of the picture under `at`, as a fraction of its size, stays under it.
    const auto keep = [&](qreal point, qreal begin, qreal length) {
        const qreal fraction = length > 0 ? (point - begin) / (length * m_zoom) : 0.5;
        return point - fraction * length * zoom;
    };
    applyZoom(zoom,
        QPointF(
            keep(at.x(), start.x(), picture.width()), keep(at.y(), start.y(), picture.height())));
}

void VideoSurface::panBy(QPointF delta)
{
    applyZoom(m_zoom, pictureStart() + delta);
}

void VideoSurface::resetZoom()
{
    applyZoom(1, QPointF());
}

void VideoSurface::applyZoom(qreal zoom, QPointF start)
{
    const QSizeF picture = pictureSize();
    // Whole again, the picture is centred again.
    const QPointF pan = zoom == 1 ? QPointF()
                                  : QPointF(panFor(start.x(), width(), picture.width(), zoom),
                                      panFor(start.y(), height(), picture.height(), zoom));
    if (zoom == m_zoom && pan == m_pan)
        return;
    const bool letterboxChanges = (zoom == 1) != (m_zoom == 1);
    const bool zoomChanges = zoom != m_zoom;
    m_zoom = zoom;
    m_pan = pan;
    if (m_player) {
        m_player->setMpvProperty(QStringLiteral("video-zoom"), QString::number(std::log2(zoom)));
        m_player->setMpvProperty(QStringLiteral("video-pan-x"), QString::number(pan.x()));
        m_player->setMpvProperty(QStringLiteral("video-pan-y"), QString::number(pan.y()));
    }
    if (letterboxChanges)
        applyFillMode();
    if (zoomChanges)
        Q_EMIT zoomChanged();
}
