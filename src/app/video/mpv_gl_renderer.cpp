/*
 * Draws a player's picture into the item's framebuffer on the render thread. synchronize() takes a
 * share of the wanted core, then render() compares it with the one in use, replaces the render
 * context when they differ, and draws, or clears to black without a context. Each context made or
 * freed is posted through the relay to the surface, which passes it on to its player.
 */
#include "video/mpv_gl_renderer.h"
#include "app_logging.h"

#include "video/mpv_frame_relay.h"
#include "video/mpv_gl_surface.h"
#include "video/mpv_player.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QtQuick/qquickopenglutils.h>

#include <mpv/render_gl.h>

namespace {

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MpvGlRenderer::MpvGlRenderer(std::shared_ptr<MpvFrameRelay> relay)
    : m_relay(std::move(relay))
{
}

MpvGlRenderer::~MpvGlRenderer()
{
    // On the render thread with the item's OpenGL context current, before the core may go.
    freeContext();
}

void MpvGlRenderer::synchronize(QQuickFramebufferObject *item)
{
    const MpvPlayer *player = static_cast<MpvGlSurface *>(item)->player();
    // Shared ownership keeps the core alive until render() has dealt with it, even if the player
    // is deleted in between.
    m_wanted = player ? player->handle() : nullptr;
}

void MpvGlRenderer::render()
{
    if (m_wanted != m_handle) {
        // The old context must be freed while its core still exists, so this comes before m_handle
        // changes. After a failed creation there is no context to free, and the assignment alone
        // releases the old core.
        freeContext();
        m_handle = m_wanted;
        if (m_handle)
            createContext();
    }
    QOpenGLFramebufferObject *target = framebufferObject();
    if (m_context) {
        mpv_opengl_fbo fbo{
            static_cast<int>(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
    } else {
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    QQuickOpenGLUtils::resetOpenGLState();
}

void MpvGlRenderer::createContext()
{
    mpv_opengl_init_params glParams{getProcAddress, nullptr};
    mpv_render_param params[]
        = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    const int status = mpv_render_context_create(&m_context, m_handle.get(), params);
    if (status < 0) {
        qCWarning(lcVideo) << "libmpv could not render through OpenGL:" << mpv_error_string(status);
        // Kept without a context, so that a refusal is not retried at every frame.
        m_context = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(m_context, &MpvFrameRelay::requestUpdate, m_relay.get());
    m_relay->post([handle = m_handle.get()](QQuickItem *item) {
        static_cast<MpvGlSurface *>(item)->onRenderContext(handle, true);
    });
}

void MpvGlRenderer::freeContext()
{
    if (!m_context)
        return;
    mpv_render_context_free(m_context);
    m_context = nullptr;
    // The surface only compares this raw pointer, so it may arrive after the reset below has
    // released the last share of the core.
    m_relay->post([handle = m_handle.get()](QQuickItem *item) {
        static_cast<MpvGlSurface *>(item)->onRenderContext(handle, false);
    });
    m_handle.reset();
}
