#include "web/web_engine.h"
#include "app_logging.h"

#include <dlfcn.h>

WebEngine *WebEngine::load()
{
    static WebEngine *const engine = []() -> WebEngine * {
        // Where the build put it, else wherever the dynamic loader finds it. Not through a run
        // path: that is the calling library's, and a sanitizer's dlopen becomes the caller.
        void *library
            = dlopen(ORVANTO_WEB_ENGINE_DIR "/liborvanto_web_engine.so", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            library = dlopen("liborvanto_web_engine.so", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qCWarning(lcWebview).noquote() << "Could not open the web engine:" << dlerror();
            return nullptr;
        }
        using Entry = WebEngine *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(library, ORVANTO_WEB_ENGINE_ENTRY));
        if (!entry) {
            qCWarning(lcWebview) << "The web engine library has no " ORVANTO_WEB_ENGINE_ENTRY;
            return nullptr;
        }
        return entry();
    }();
    return engine;
}
