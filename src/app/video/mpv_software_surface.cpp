#include "video/mpv_software_surface.h"
#include "app_logging.h"

#include "video/mpv_frame_relay.h"
#include "video/mpv_player.h"

#include <QImage>
#include <QtEndian>
#include <QQuickWindow>
#include <QSGImageNode>

#include <mpv/render.h>

namespace {

// libmpv leaves garbage in the fourth byte, and an image that is not opaque would show through.
void makeOpaque(QImage &image)
{
    // The fourth byte of each pixel, set as whole words: a loop the compiler vectorises.
    const quint32 fourthByte = qToLittleEndian(quint32(0xff000000));
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *pixel = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixel[x] |= fourthByte;
    }
}

} // namespace

MpvSoftwareSurface::MpvSoftwareSurface(QQuickItem *parent)
    : QQuickItem(parent)
    , m_relay(std::make_shared<MpvFrameRelay>(this))
{
    setFlag(ItemHasContents);
}

MpvSoftwareSurface::~MpvSoftwareSurface()
{
    m_relay->detach();
    freeContext();
}

void MpvSoftwareSurface::setPlayer(MpvPlayer *player)
{
    if (player == m_player)
        return;
    freeContext();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    if (m_player) {
        // The context must go before the core does, so it goes with the player.
        connect(m_player, &QObject::destroyed, this, [this] {
            m_player = nullptr;
            freeContext();
            update();
        });
        createContext();
    }
    update();
    Q_EMIT playerChanged();
}

void MpvSoftwareSurface::createContext()
{
    // Made on the GUI thread: rendering happens while the scene graph holds it still, so the
    // render context is never used from two threads at once.
    m_handle = m_player->handle();
    if (!m_handle)
        return;
    mpv_render_param params[]
        = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int status = mpv_render_context_create(&m_context, m_handle.get(), params);
    if (status < 0) {
        qCWarning(lcVideo) << "libmpv could not render in software:" << mpv_error_string(status);
        m_context = nullptr;
        m_handle.reset();
        return;
    }
    mpv_render_context_set_update_callback(m_context, &MpvFrameRelay::requestUpdate, m_relay.get());
    m_player->setVideoOutputReady(true);
}

void MpvSoftwareSurface::freeContext()
{
    if (!m_context)
        return;
    mpv_render_context_free(m_context);
    m_context = nullptr;
    m_handle.reset();
    if (m_player)
        m_player->setVideoOutputReady(false);
}

QSGNode *MpvSoftwareSurface::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const QSize size = (boundingRect().size() * window()->effectiveDevicePixelRatio()).toSize();
    if (size.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    // A fresh image each frame: the texture keeps the one it was given until it is uploaded.
    QImage image(size, QImage::Format_RGBX8888);
    if (m_context) {
        int targetSize[2] = {size.width(), size.height()};
        size_t stride = static_cast<size_t>(image.bytesPerLine());
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, targetSize},
            {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("rgb0")},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(m_context, params) < 0)
            image.fill(Qt::black);
        else
            makeOpaque(image);
    } else {
        image.fill(Qt::black);
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node)
        node = window()->createImageNode();
    node->setTexture(window()->createTextureFromImage(image));
    node->setOwnsTexture(true);
    // The picture has the item's size in pixels: nearest sampling shows it as linear sampling
    // would, at a fraction of the cost where OpenGL runs on the processor.
    node->setFiltering(QSGTexture::Nearest);
    node->setRect(boundingRect());
    return node;
}

void MpvSoftwareSurface::setMinimumFrameInterval(int milliseconds)
{
    m_relay->setMinimumInterval(milliseconds);
}
