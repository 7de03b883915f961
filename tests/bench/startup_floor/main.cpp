// The floor of the start-up and memory benchmarks: the smallest Qt Quick application a user could
// start with the same toolkit, style and display as the client (one window, one image, one button).
// With --with-libmpv it also does what the client must before its first screen: it opens libmpv
// and makes and initialises a player, on a thread of its own while the window loads, and shows
// the window once that has succeeded; the least any client that checks libmpv first can pay.
// It draws as the client does on the same machine: through OpenGL where a GPU draws, with Qt
// Quick's software renderer where OpenGL is only emulated.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include "video/graphics_api.h"
#include "video/mpv_extras_off.h"

#include <mpv/client.h>

#include <dlfcn.h>

#include <clocale>
#include <cstdio>
#include <future>

namespace {

bool openMpv()
{
    void *library = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    const auto create = reinterpret_cast<decltype(&mpv_create)>(dlsym(library, "mpv_create"));
    const auto initialize
        = reinterpret_cast<decltype(&mpv_initialize)>(dlsym(library, "mpv_initialize"));
    const auto destroy = reinterpret_cast<decltype(&mpv_terminate_destroy)>(
        dlsym(library, "mpv_terminate_destroy"));
    const auto setOption = reinterpret_cast<decltype(&mpv_set_option_string)>(
        dlsym(library, "mpv_set_option_string"));
    if (!create || !initialize || !destroy || !setOption)
        return false;
    mpv_handle *handle = create();
    if (!handle)
        return false;
    // The cheapest player that proves the library works, as the client's check makes it.
    setOption(handle, "vo", "null");
    setOption(handle, "ao", "null");
    for (const char *option : kMpvExtrasOff)
        setOption(handle, option, "no");
    const bool initialised = initialize(handle) >= 0;
    destroy(handle);
    return initialised;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    chooseGraphicsApi();
    const bool withMpv = app.arguments().contains(QStringLiteral("--with-libmpv"));
    std::future<bool> mpvReady;
    if (withMpv) {
        std::setlocale(LC_NUMERIC, "C");
        mpvReady = std::async(std::launch::async, openMpv);
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("visible"), !withMpv}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/StartupFloor/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (withMpv) {
        if (!mpvReady.get()) {
            std::fprintf(stderr, "startup_floor: libmpv could not be opened\n");
            return 1;
        }
        qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())->show();
    }
    return app.exec();
}
