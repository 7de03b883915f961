#include "app_setup.h"
#include "app_logging.h"
#include "quit_signals.h"
#include "foreign_types.h"
#include "settings/application_setup.h"
#include "settings/interface_language.h"
#include "settings/settings.h"
#include "utils/task.h"
#include "video/graphics_api.h"
#include "video/mpv_library.h"
#include "view_model/router.h"
#include "view_model/state_container.h"
#include "view_model/user_view_model.h"
#include "web/webview_environment.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <future>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

namespace {

void declareOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Orvanto+: watch and steer your site cameras.\n\n") + Settings::helpText()
        + InterfaceLanguage::helpText());
    parser.addHelpOption();
    parser.addVersionOption();
    Settings::addOptions(parser);
    InterfaceLanguage::addOption(parser);
}

/// Prints the help or the version and ends the process when that is what the command line asks:
/// without a display the GUI could not even start to answer.
void answerHelpOrVersion(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    declareOptions(parser);
    if (!asksForHelpOrVersion(parser, arguments))
        return;
    QCoreApplication app(argc, argv);
    setUpApplication();
    parser.process(app);
}

} // namespace

int main(int argc, char **argv)
{
    limitHeapArenas();
    answerHelpOrVersion(argc, argv);
    // The web engine, opened with the first web page, shares the window's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // 1. The toolkit.
    QGuiApplication app(argc, argv);
    setUpApplication();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvanto+"));
    // The desktop entry's name: the desktop shows the window under the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANTO_APP_ID));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QCommandLineParser parser;
    declareOptions(parser);
    parser.process(app);
    try {
        useSettings(Settings::resolve(parser));
        // The desktop's languages, not the default locale, which start-up fixed to English.
        const QString language
            = InterfaceLanguage::resolve(parser, QLocale::system().uiLanguages());
        if (!useInterfaceLanguage(language))
            qCWarning(lcApp) << "No translation for" << language << "- the screens stay French";
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvanto: %s\n", e.what());
        return 2;
    }
    // How windows draw (OpenGL for the video item where a GPU runs it): the question opens an
    // OpenGL context, so only once the options have not ended the process. Not beside libmpv's
    // opening below: both wait on the dynamic loader, and the first frame came no sooner.
    chooseGraphicsApi();

    // 2. libmpv: without it there is no video, so no window either. Opening it takes longer than
    //    anything else before the first frame, so it runs beside steps 4 to 6, and the window is
    //    shown only once it has succeeded.
    setMpvLocale();
    QString mpvError;
    auto mpvReady
        = std::async(std::launch::async, [&mpvError] { return initMpvLibrary(&mpvError); });

    // 3. The web view environment is created after the window's first frame and never waited for
    //    (it is queued on the window below, once the window exists).

    // 4. The stored sign-in decides the first screen. The vault answers from another process,
    //    so the window's frame loads (hidden, with no screen yet) while the check is pending.
    QCoro::Task<bool> signInCheck = UserViewModel::checkUserConnection();

    // 5, 6. The application inside its state container.
    StateContainer state;
    RouteObserver routeObserver;
    Router router(&routeObserver);
    registerAppSingletons(&router, &state);
    registerFonts();

    QQmlApplicationEngine engine;
    const bool loaded = MyApp::loadFrame(engine);
    const bool signedIn = QCoro::waitFor(std::move(signInCheck));
    if (!mpvReady.get()) {
        std::fprintf(stderr, "orvanto: %s\n", qPrintable(mpvError));
        return 1;
    }
    if (!loaded)
        return 1;
    const MyApp myApp(Router::firstRoute(signedIn), &router);
    myApp.start(engine, false);
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        WebviewEnvironment::initWebviewAfterFirstFrame(window);
        // Drawing the icon's sizes for the window manager waits until the first frame is out.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [] {
                QGuiApplication::setWindowIcon(
                    QIcon(QStringLiteral(":/qt/qml/Orvanto/assets/images/orvanto_mark.svg")));
            },
            Qt::SingleShotConnection);
        window->show();
    }

    // Closing the window and SIGINT, SIGTERM, SIGHUP or SIGQUIT all quit the same way: every open
    // camera view leaves (its movements stop, its camera switches off) and those commands get a
    // few seconds to reach the cameras.
    const QuitSignals quitSignals;
    const int status = app.exec();
    QCoro::waitFor(settleDetachedTasks(std::chrono::seconds(3)));
    return status;
}
