#include "video/video_surface.h"
#include "app_logging.h"

#include "video/graphics_api.h"
#include "video/mpv_gl_surface.h"
#include "video/mpv_player.h"
#include "video/mpv_software_surface.h"

#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGRendererInterface>

VideoSurface::VideoSurface(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void VideoSurface::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    m_player = player;
    bindSurface();
    applyFillMode();
    Q_EMIT playerChanged();
}

void VideoSurface::setFillMode(FillMode fillMode)
{
    if (fillMode == m_fillMode)
        return;
    m_fillMode = fillMode;
    applyFillMode();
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
    if (auto *software = qobject_cast<MpvSoftwareSurface *>(m_surface))
        software->setLetterbox(m_fillMode == Contain);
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
