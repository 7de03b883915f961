#include "app_setup.h"
#include "app_logging.h"

#include "view_model/router.h"
#include "view_model/signin_form.h"
#include "view_model/state_container.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlEngine>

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

void registerAppSingletons(Router *router, StateContainer *state)
{
    qmlRegisterSingletonInstance("Orvanto.State", 1, 0, "Navigation", router);
    qmlRegisterSingletonInstance("Orvanto.State", 1, 0, "AppState", state);
    qmlRegisterType<SigninForm>("Orvanto.State", 1, 0, "SigninForm");
}

QUrl pageForRoute(const QString &path)
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("/"), QStringLiteral("WelcomeScreen")},
        {QStringLiteral("/signin"), QStringLiteral("SigninScreen")},
        {QStringLiteral("/camerasList"), QStringLiteral("CamerasList")},
        {QStringLiteral("/cameraView"), QStringLiteral("CameraViewScreen")},
        {QStringLiteral("/webview"), QStringLiteral("Webview")},
    };
    const QString page = pages.value(path, QStringLiteral("UnknownRoute"));
    return QUrl(QStringLiteral("qrc:/qt/qml/Orvanto/view/screens/%1.qml").arg(page));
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
