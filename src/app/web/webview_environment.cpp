#include "web/webview_environment.h"
#include "app_logging.h"
#include "web/web_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QTimer>

#include <unistd.h>

namespace {
QObject *s_environment = nullptr;
// Set once initWebview has made the private folder. The profile itself, whose creation starts
// Chromium's processes, waits until a web view first asks for it.
QString s_dataPath;
// Whether a web view was handed the platform's default profile (before initWebview ran).
bool s_defaultUsed = false;

// The profile keeps the login cookie in memory; what its engine writes all the same goes to a
// fresh folder that only this user can open, never a fixed name in the shared temporary directory
// that another user could create first.
QTemporaryDir &dataFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvanto-plus-webview-XXXXXX"));
    return folder;
}
} // namespace

void WebviewEnvironment::initWebview()
{
    if (!s_dataPath.isEmpty())
        return;
    QTemporaryDir &folder = dataFolder();
    const QFileInfo info(folder.path());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!folder.isValid() || info.ownerId() != ::getuid()
        || (info.permissions()
            & ~(ownerOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))) {
        qCWarning(lcWebview) << "Could not create a private folder for the web view environment:"
                             << folder.errorString();
        return;
    }
    s_dataPath = folder.path();
}

void WebviewEnvironment::initWebviewAfterFirstFrame(QQuickWindow *window)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection] {
        QObject::disconnect(*connection);
        // Leave the frame's own processing first; the environment is still not waited for.
        QTimer::singleShot(0, [] { initWebview(); });
    });
}

QObject *WebviewEnvironment::environment()
{
    if (!s_environment && !s_dataPath.isEmpty()) {
        if (WebEngine *engine = WebEngine::load())
            s_environment = engine->createProfile(s_dataPath);
    }
    return s_environment;
}

QObject *WebviewEnvironment::profile()
{
    if (QObject *shared = environment())
        return shared;
    WebEngine *engine = WebEngine::load();
    if (!engine)
        return nullptr;
    s_defaultUsed = true;
    return engine->defaultProfile();
}

QObject *WebviewEnvironment::existingProfile()
{
    if (s_environment)
        return s_environment;
    return s_defaultUsed ? WebEngine::load()->defaultProfile() : nullptr;
}
