#include "app_setup.h"
#include "app_logging.h"

#include "view_model/router.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>

namespace {
const QString kModuleRoot = QStringLiteral(":/qt/qml/Orvanto/");
}

void registerFonts()
{
    const QDir fonts(kModuleRoot + QStringLiteral("assets/fonts"));
    for (const QString &file :
        fonts.entryList({QStringLiteral("*.otf"), QStringLiteral("*.ttf")})) {
        if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
            qCWarning(lcApp) << "Could not load font" << file;
    }
}

MyApp::MyApp(QString initialRoute, Router *router)
    : m_initialRoute(std::move(initialRoute))
    , m_router(router)
{
}

bool MyApp::load(QQmlApplicationEngine &engine) const
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("initialRoute"), m_initialRoute}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Orvanto/view/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    m_router->go(m_initialRoute);
    return true;
}
