/*
 * Creates one web engine profile for the process, stored under the temporary directory, either at
 * once or after a window's first frame. Until creation succeeds, environment() returns null.
 */
#include "web/webview.h"
#include "app_logging.h"

#include <QDir>
#include <QQuickWindow>
#include <QTimer>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {
QQuickWebEngineProfile *s_environment = nullptr;
}

void Webview::initWebview()
{
    if (s_environment)
        return;
    auto *profile = new QQuickWebEngineProfile();
    profile->setStorageName(QStringLiteral("orvanto-plus"));
    const QString dataPath = QDir::tempPath() + QStringLiteral("/orvanto-plus-webview");
    if (!QDir().mkpath(dataPath)) {
        qCWarning(lcWebview) << "Could not create the web view environment in" << dataPath;
        delete profile;
        // The shared pointer stays null here, so a later call tries again.
        return;
    }
    profile->setPersistentStoragePath(dataPath);
    profile->setCachePath(dataPath + QStringLiteral("/cache"));
    s_environment = profile;
}

void Webview::initWebviewAfterFirstFrame(QQuickWindow *window)
{
    // The handler must disconnect itself, but its connection exists only once connect returns; the
    // shared holder lets the lambda read it later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection] {
        QObject::disconnect(*connection);
        // Leave the frame's own processing first; the environment is still not waited for.
        QTimer::singleShot(0, [] { initWebview(); });
    });
}

QQuickWebEngineProfile *Webview::environment()
{
    return s_environment;
}
