#include "app_setup.h"
#include "app_logging.h"

#include "video/graphics_api.h"
#include "view_model/router.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QPointer>
#include <QQuickWindow>
#include <QTranslator>
#include <QWindow>

namespace {
const QString kModuleRoot = QStringLiteral(":/qt/qml/Orvanto/");
}

bool useInterfaceLanguage(const QString &language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == QStringLiteral("fr"))
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/orvanto_") + language)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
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
