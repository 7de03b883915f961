#include "web/web_engine.h"
#include "app_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <dlfcn.h>

WebEngine *WebEngine::load()
{
    static WebEngine *const engine = []() -> WebEngine * {
        // Where an installed client keeps it beside its executable, then where the build put it,
        // then wherever the dynamic loader finds it. Not through a run path: that is the calling
        // library's, and a sanitizer's dlopen becomes the caller.
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
            + QStringLiteral("/" ORVANTO_WEB_ENGINE_INSTALLED_DIR "/liborvanto_web_engine.so"));
        const QStringList candidates
            = {installed, QStringLiteral(ORVANTO_WEB_ENGINE_DIR "/liborvanto_web_engine.so"),
                QStringLiteral("liborvanto_web_engine.so")};
        void *library = nullptr;
        QStringList errors;
        for (const QString &candidate : candidates) {
            library = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
            if (library)
                break;
            errors << QString::fromLocal8Bit(dlerror());
        }
        if (!library) {
            qCWarning(lcWebview).noquote()
                << "Could not open the web engine:" << errors.join(QStringLiteral("; "));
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
