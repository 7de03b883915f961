/*
 * Builds the window from QML in two steps that must run in order. `loadFrame` loads the main page
 * and, when its root is a Quick window, hands it to `repairSoftwareScene`. `start` then takes that
 * same root, gives it the initial route, moves the router there and shows the window if asked;
 * `load` chains the two and stops when no root object came out. `registerFonts` is independent of
 * both.
 */
#include "app_setup.h"
#include "app_logging.h"

#include "video/graphics_api.h"
#include "view_model/router.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QResource>
#include <QWindow>

namespace {
const QString kModuleRoot = QStringLiteral(":/qt/qml/Orvanto/");
}

void registerFonts()
{
    const QDir fonts(kModuleRoot + QStringLiteral("assets/fonts"));
    for (const QString &file :
        fonts.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")})) {
        // Given by file name, the font database and then each face would read a copy of their
        // own onto the heap; uncompressed resources are read where they lie.
        const QResource resource(fonts.filePath(file));
        // `fromRawData` wraps the resource's bytes without copying them, so they have to stay in
        // place while the font is in use.
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(
                reinterpret_cast<const char *>(resource.data()), resource.size())
            : resource.uncompressedData();
        if (QFontDatabase::addApplicationFontFromData(data) < 0)
            qCWarning(lcApp) << "Could not load font" << file;
    }
}

MyApp::MyApp(QString initialRoute, Router *router)
    : m_initialRoute(std::move(initialRoute))
    , m_router(router)
{
}

bool MyApp::loadFrame(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanto/view/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        repairSoftwareScene(window);
    return true;
}

void MyApp::start(QQmlApplicationEngine &engine, bool shown) const
{
    // `constFirst` needs a non-empty list, so `loadFrame` must have returned true on this engine.
    QObject *root = engine.rootObjects().constFirst();
    root->setProperty("initialRoute", m_initialRoute);
    m_router->go(m_initialRoute);
    if (auto *window = qobject_cast<QWindow *>(root); window && shown)
        window->show();
}

bool MyApp::load(QQmlApplicationEngine &engine) const
{
    if (!loadFrame(engine))
        return false;
    start(engine, true);
    return true;
}
