#include "video/graphics_api.h"
#include "app_logging.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGNode>
#include <QSGRendererInterface>

#include <atomic>
#include <memory>

bool openGlIsEmulated()
{
    static const bool emulated = [] {
        // The context shared between windows, when there is one, answers as well as a new one.
        QOpenGLContext ownContext;
        QOpenGLContext *context = QOpenGLContext::globalShareContext();
        if (!context || !context->isValid()) {
            context = &ownContext;
            if (!context->create())
                return false;
        }
        QOffscreenSurface surface;
        surface.create();
        if (!context->makeCurrent(&surface))
            return false;
        const auto *text
            = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
        const QString renderer = QString::fromLatin1(text ? text : "");
        context->doneCurrent();
        static const QRegularExpression software(
            QStringLiteral("llvmpipe|softpipe|software|swrast|swiftshader"),
            QRegularExpression::CaseInsensitiveOption);
        const bool found = renderer.contains(software);
        qCInfo(lcVideo) << "OpenGL renderer:" << renderer
                        << (found ? "(emulated in software)" : "");
        return found;
    }();
    return emulated;
}

void chooseGraphicsApi()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || !openGlIsEmulated()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return;
    }
    qCInfo(lcVideo) << "Without a GPU, windows are drawn by Qt Quick's software renderer";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The software loop draws a window 5 ms after it is asked to, to gather events first: each
    // new video picture would wait that long. Animations stay paced by their own timer.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

namespace {

/// An empty node in the window's scene, from which its root is found on the render thread.
class SceneAnchor : public QQuickItem
{
public:
    explicit SceneAnchor(QQuickWindow *window)
        : QQuickItem(window->contentItem())
    {
        setFlag(ItemHasContents);
        connect(
            window, &QQuickWindow::beforeRendering, this, [this] { restate(); },
            Qt::DirectConnection);
    }

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override
    {
        return oldNode ? oldNode : new Node(m_node);
    }

private:
    using Slot = std::shared_ptr<std::atomic<QSGNode *>>;

    /// Clears the slot when the scene graph deletes it, whichever of it and the item goes first.
    class Node : public QSGNode
    {
    public:
        explicit Node(Slot slot)
            : m_slot(std::move(slot))
        {
            m_slot->store(this);
        }
        ~Node() override { m_slot->store(nullptr); }

    private:
        Slot m_slot;
    };

    /// Render thread, after the synchronisation that may have added nodes.
    void restate()
    {
        QSGNode *root = m_node->load();
        while (root && root->parent())
            root = root->parent();
        if (!root || root->type() != QSGNode::RootNodeType)
            return;
        // A change reaches the renderer through the node's parent: the root's children are marked.
        for (QSGNode *child = root->firstChild(); child; child = child->nextSibling())
            child->markDirty(QSGNode::DirtyForceUpdate);
    }

    Slot m_node = std::make_shared<std::atomic<QSGNode *>>(nullptr);
};

} // namespace

void releaseSoftwareSceneTextures()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QQuickWindow window;
    if (window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    // Images cached for reuse go too (releaseResources empties Qt Quick's cache of unused
    // images); the software renderer draws a window that was never shown when it is grabbed.
    window.releaseResources();
    window.resize(1, 1);
    window.grabWindow();
}

void repairSoftwareScene(QQuickWindow *window)
{
    if (window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        new SceneAnchor(window);
}
