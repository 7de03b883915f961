#include "video/mpv_library.h"
#include "video/mpv_extras_off.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <clocale>

// libmpv is opened at run time rather than linked: it and the codecs it needs are the largest
// part of what the dynamic loader did before main(), and the first screen needs none of it. The
// functions below stand in for the ones the client calls and forward to the library. They are not
// exported from the executable, so libmpv's own calls never land on them.
namespace {

struct MpvApi
{
    void *library = nullptr;
    QString error;
#define ORVANTO_MPV_FUNCTION(name) decltype(&::name) name = nullptr;
#define ORVANTO_MPV_FUNCTIONS(X)                                                                   \
    X(mpv_create)                                                                                  \
    X(mpv_initialize)                                                                              \
    X(mpv_terminate_destroy)                                                                       \
    X(mpv_error_string)                                                                            \
    X(mpv_set_option_string)                                                                       \
    X(mpv_set_property_async)                                                                      \
    X(mpv_observe_property)                                                                        \
    X(mpv_command_async)                                                                           \
    X(mpv_wait_event)                                                                              \
    X(mpv_set_wakeup_callback)                                                                     \
    X(mpv_request_log_messages)                                                                    \
    X(mpv_render_context_create)                                                                   \
    X(mpv_render_context_set_update_callback)                                                      \
    X(mpv_render_context_render)                                                                   \
    X(mpv_render_context_free)
    ORVANTO_MPV_FUNCTIONS(ORVANTO_MPV_FUNCTION)
};

const MpvApi &api()
{
    // Thread-safe once: the render thread may be the first to call.
    static const MpvApi loaded = [] {
        MpvApi result;
        result.library = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!result.library) {
            result.error = QString::fromLocal8Bit(dlerror());
            return result;
        }
#define ORVANTO_MPV_RESOLVE(name)                                                                  \
    result.name = reinterpret_cast<decltype(&::name)>(dlsym(result.library, #name));               \
    if (!result.name)                                                                              \
        result.error = QStringLiteral("libmpv has no " #name);
        ORVANTO_MPV_FUNCTIONS(ORVANTO_MPV_RESOLVE)
        return result;
    }();
    return loaded;
}

bool usable()
{
    return api().library && api().error.isEmpty();
}

} // namespace

extern "C" {

mpv_handle *mpv_create(void)
{
    return usable() ? api().mpv_create() : nullptr;
}

int mpv_initialize(mpv_handle *ctx)
{
    return api().mpv_initialize(ctx);
}

void mpv_terminate_destroy(mpv_handle *ctx)
{
    api().mpv_terminate_destroy(ctx);
}

const char *mpv_error_string(int error)
{
    return usable() ? api().mpv_error_string(error) : "libmpv could not be loaded";
}

int mpv_set_option_string(mpv_handle *ctx, const char *name, const char *data)
{
    return api().mpv_set_option_string(ctx, name, data);
}

int mpv_set_property_async(
    mpv_handle *ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data)
{
    return api().mpv_set_property_async(ctx, reply_userdata, name, format, data);
}

int mpv_observe_property(
    mpv_handle *mpv, uint64_t reply_userdata, const char *name, mpv_format format)
{
    return api().mpv_observe_property(mpv, reply_userdata, name, format);
}

int mpv_command_async(mpv_handle *ctx, uint64_t reply_userdata, const char **args)
{
    return api().mpv_command_async(ctx, reply_userdata, args);
}

mpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)
{
    return api().mpv_wait_event(ctx, timeout);
}

void mpv_set_wakeup_callback(mpv_handle *ctx, void (*cb)(void *d), void *d)
{
    api().mpv_set_wakeup_callback(ctx, cb, d);
}

int mpv_request_log_messages(mpv_handle *ctx, const char *min_level)
{
    return api().mpv_request_log_messages(ctx, min_level);
}

int mpv_render_context_create(mpv_render_context **res, mpv_handle *mpv, mpv_render_param *params)
{
    return api().mpv_render_context_create(res, mpv, params);
}

void mpv_render_context_set_update_callback(
    mpv_render_context *ctx, mpv_render_update_fn callback, void *callback_ctx)
{
    api().mpv_render_context_set_update_callback(ctx, callback, callback_ctx);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    return api().mpv_render_context_render(ctx, params);
}

void mpv_render_context_free(mpv_render_context *ctx)
{
    api().mpv_render_context_free(ctx);
}

} // extern "C"

void setMpvLocale()
{
    // libmpv refuses to run unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
}

bool initMpvLibrary(QString *error)
{
    if (!usable()) {
        *error = QStringLiteral("libmpv could not be loaded: %1").arg(api().error);
        return false;
    }
    mpv_handle *handle = mpv_create();
    if (!handle) {
        *error = QStringLiteral("libmpv could not be initialised: mpv_create failed");
        return false;
    }
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    for (const char *option : kMpvExtrasOff)
        mpv_set_option_string(handle, option, "no");
    const int status = mpv_initialize(handle);
    mpv_terminate_destroy(handle);
    if (status < 0) {
        *error = QStringLiteral("libmpv could not be initialised: %1")
                     .arg(QString::fromUtf8(mpv_error_string(status)));
        return false;
    }
    return true;
}

void limitHeapArenas()
{
#ifdef __GLIBC__
    // glibc gives threads up to eight heaps per core, and each keeps what it once held: a wall of
    // nine players shown and hidden ten times grew by 150 MiB. A few heaps, shared, do not.
    mallopt(M_ARENA_MAX, 4);
#endif
}

void releaseFreedHeapSoon()
{
#ifdef __GLIBC__
    // glibc gives back only the free top of each heap: a player's frames and packets, freed in
    // the middle, stay resident, and each wall shown and hidden left the process larger. Once the
    // players have settled, the free pages go back to the system, off the interface's thread.
    static QPointer<QTimer> settle;
    if (!settle) {
        settle = new QTimer(QCoreApplication::instance());
        settle->setSingleShot(true);
        settle->setInterval(2000);
        QObject::connect(settle, &QTimer::timeout,
            [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); });
    }
    settle->start();
#endif
}
