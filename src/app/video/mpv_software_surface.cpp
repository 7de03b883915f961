#include "video/mpv_software_surface.h"
#include "app_logging.h"

#include "video/mpv_frame_relay.h"
#include "video/mpv_player.h"

#include <QImage>
#include <QtEndian>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSysInfo>

#include <mpv/render.h>

#include <mutex>
#include <utility>

struct MpvSoftwareSurface::SharedContext
{
    /// Held while a picture is drawn, and to take the context away.
    std::mutex mutex;
    mpv_render_context *context = nullptr;
};

namespace {

// libmpv leaves garbage in the padding byte, and an image that is not opaque would show through.
void makeOpaque(QImage &image)
{
    // The padding byte of each pixel, set as whole words: a loop the compiler vectorises. It is
    // the word's high byte in RGB32 and the fourth byte in memory in RGBX8888.
    const quint32 padding = image.format() == QImage::Format_RGB32
        ? quint32(0xff000000)
        : qToLittleEndian(quint32(0xff000000));
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *pixel = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixel[x] |= padding;
    }
}

/// How libmpv names the layout of `format` in memory.
const char *mpvFormatOf(QImage::Format format)
{
    if (format == QImage::Format_RGBX8888)
        return "rgb0";
    // RGB32 is the word 0xffRRGGBB.
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "bgr0" : "0rgb";
}

/// The item's picture, drawn by libmpv when the window renders rather than while the GUI thread
/// waits for the scene graph to take in its changes: a picture's drawing never holds the GUI
/// thread (its timers, its input) still.
class FrameNode : public QSGNode
{
public:
    FrameNode(QQuickWindow *window, std::shared_ptr<MpvSoftwareSurface::SharedContext> shared)
        : m_window(window)
        , m_shared(std::move(shared))
        , m_image(window->createImageNode())
        // The software renderer keeps pictures in the window's own format, RGB32: given any
        // other, it would convert each one; OpenGL takes RGBX8888 as it is.
        , m_format(window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                  ? QImage::Format_RGB32
                  : QImage::Format_RGBX8888)
    {
        setFlag(UsePreprocess);
        // Rectangle nodes, which every renderer draws (the software one skips plain geometry).
        for (QSGRectangleNode *&bar : m_bars) {
            bar = window->createRectangleNode();
            bar->setColor(Qt::black);
            appendChildNode(bar);
        }
        m_image->setOwnsTexture(true);
        // The picture has the item's size in pixels: nearest sampling shows it as linear
        // sampling would, at a fraction of the cost where OpenGL runs on the processor.
        m_image->setFiltering(QSGTexture::Nearest);
        // Black until the first picture: renderers read a node's texture as soon as it is added.
        QImage black(1, 1, m_format);
        black.fill(Qt::black);
        m_image->setTexture(window->createTextureFromImage(black, QQuickWindow::TextureIsOpaque));
        appendChildNode(m_image);
    }

    /// Asks for a new picture of `pixels` shown at `picture`, the rest of `item` black, while the
    /// scene graph synchronises.
    void setFrame(const QSize &pixels, const QRectF &picture, const QRectF &item)
    {
        m_pixels = pixels;
        m_image->setRect(picture);
        m_due = true;
        if (picture == m_picture && item == m_item)
            return;
        m_picture = picture;
        m_item = item;
        // The bars, on both sides of the picture.
        const QRectF bars[] = {picture.width() < item.width()
                ? QRectF(item.topLeft(), QPointF(picture.left(), item.bottom()))
                : QRectF(item.topLeft(), QPointF(item.right(), picture.top())),
            picture.width() < item.width()
                ? QRectF(QPointF(picture.right(), item.top()), item.bottomRight())
                : QRectF(QPointF(item.left(), picture.bottom()), item.bottomRight())};
        for (int i = 0; i < 2; ++i)
            m_bars[i]->setRect(picture == item ? QRectF() : bars[i]);
    }

    /// Render thread, before the window's frame is drawn.
    void preprocess() override
    {
        if (!m_due)
            return;
        m_due = false;
        // A fresh image each frame: the texture keeps the one it was given until it is uploaded.
        QImage image(m_pixels, m_format);
        bool drawn = false;
        {
            const std::lock_guard lock(m_shared->mutex);
            if (m_shared->context) {
                int targetSize[2] = {m_pixels.width(), m_pixels.height()};
                size_t stride = static_cast<size_t>(image.bytesPerLine());
                mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, targetSize},
                    {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(mpvFormatOf(m_format))},
                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                    {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                    {MPV_RENDER_PARAM_INVALID, nullptr}};
                drawn = mpv_render_context_render(m_shared->context, params) >= 0;
            }
        }
        if (drawn)
            makeOpaque(image);
        else
            image.fill(Qt::black);
        m_image->setTexture(m_window->createTextureFromImage(image, QQuickWindow::TextureIsOpaque));
    }

private:
    QQuickWindow *m_window;
    std::shared_ptr<MpvSoftwareSurface::SharedContext> m_shared;
    QSGImageNode *m_image;
    const QImage::Format m_format;
    QSGRectangleNode *m_bars[2] = {};
    QSize m_pixels;
    QRectF m_picture;
    QRectF m_item;
    bool m_due = false;
};

/// Where a picture of `video` shows whole in `area`, centred, in whole pixels.
QRect letterboxed(const QSize &video, const QSize &area)
{
    if (video.isEmpty() || area.isEmpty())
        return QRect(QPoint(), area);
    const QSize fitted = video.scaled(area, Qt::KeepAspectRatio);
    return QRect(
        QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

} // namespace

MpvSoftwareSurface::MpvSoftwareSurface(QQuickItem *parent)
    : QQuickItem(parent)
    , m_relay(std::make_shared<MpvFrameRelay>(this))
    , m_shared(std::make_shared<SharedContext>())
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
        connect(m_player, &MpvPlayer::videoSizeChanged, this, &QQuickItem::update);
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
    m_handle = m_player->handle();
    if (!m_handle)
        return;
    mpv_render_param params[]
        = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context *context = nullptr;
    const int status = mpv_render_context_create(&context, m_handle.get(), params);
    if (status < 0) {
        qCWarning(lcVideo) << "libmpv could not render in software:" << mpv_error_string(status);
        m_handle.reset();
        return;
    }
    mpv_render_context_set_update_callback(context, &MpvFrameRelay::requestUpdate, m_relay.get());
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->context = context;
    }
    m_player->setVideoOutputReady(true);
}

void MpvSoftwareSurface::freeContext()
{
    mpv_render_context *context = nullptr;
    {
        // Waits for a picture being drawn; the render thread draws none with it afterwards.
        const std::lock_guard lock(m_shared->mutex);
        context = std::exchange(m_shared->context, nullptr);
    }
    if (!context)
        return;
    mpv_render_context_free(context);
    m_handle.reset();
    if (m_player)
        m_player->setVideoOutputReady(false);
}

QSGNode *MpvSoftwareSurface::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize size = (boundingRect().size() * ratio).toSize();
    if (size.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<FrameNode *>(oldNode);
    if (!node)
        node = new FrameNode(window(), m_shared);
    // Bars drawn as picture would cost libmpv's scaling, the upload and the texturing of every
    // one of their pixels at each frame.
    const QRect picture = m_letterbox && m_player ? letterboxed(m_player->videoSize(), size)
                                                  : QRect(QPoint(), size);
    // Along the side it fills, the picture meets the item's edges even where they fall between
    // pixels.
    const QRectF item = boundingRect();
    const QRectF shown = QRectF(picture.width() == size.width() ? 0 : picture.x() / ratio,
        picture.height() == size.height() ? 0 : picture.y() / ratio,
        picture.width() == size.width() ? item.width() : picture.width() / ratio,
        picture.height() == size.height() ? item.height() : picture.height() / ratio);
    node->setFrame(picture.size(), shown, item);
    return node;
}

void MpvSoftwareSurface::setLetterbox(bool letterbox)
{
    if (letterbox == m_letterbox)
        return;
    m_letterbox = letterbox;
    update();
}

void MpvSoftwareSurface::setMinimumFrameInterval(int milliseconds)
{
    m_relay->setMinimumInterval(milliseconds);
}
