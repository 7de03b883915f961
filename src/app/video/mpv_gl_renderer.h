#pragma once

#include <QQuickFramebufferObject>

#include <memory>

class MpvFrameRelay;
struct mpv_handle;
struct mpv_render_context;

/// The render-thread half of `MpvGlSurface`: owns the OpenGL render context of one player.
class MpvGlRenderer : public QQuickFramebufferObject::Renderer
{
public:
    explicit MpvGlRenderer(std::shared_ptr<MpvFrameRelay> relay);
    ~MpvGlRenderer() override;

    void synchronize(QQuickFramebufferObject *item) override;
    void render() override;

private:
    void createContext();
    void freeContext();

    std::shared_ptr<MpvFrameRelay> m_relay;
    std::shared_ptr<mpv_handle> m_wanted;
    std::shared_ptr<mpv_handle> m_handle;
    mpv_render_context *m_context = nullptr;
};
