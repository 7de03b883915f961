/*
 * Loads the application's window once inside the test process and steers it through the router,
 * reading pages and labels back by object name. The slots share that window and the router's stack
 * and run in declaration order, so each starts on the screen its predecessor left. The later slots
 * leave the window alone and start the built client as a separate process, judging it by its exit
 * code, its output and, while it runs, the libraries it has mapped.
 */
#include "app_setup.h"
#include "foreign_types.h"
#include "support/gui_test_main.h"
#include "version_info.h"
#include "view_model/router.h"
#include "view_model/state_container.h"
#include "web/webview_environment.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Where screenshots go: the folder named by the environment variable, or the system's temporary
// folder when it is unset.
QString outputDir()
{
    return qEnvironmentVariable("ORVANTO_TEST_OUTPUT", QDir::tempPath());
}
} // namespace

class TestAppShell : public QObject
{
    Q_OBJECT

private:
    // Looked up afresh on each call, because navigation changes the current item and a kept
    // pointer could outlive its page.
    QQuickItem *currentPage() const
    {
        auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        return pages ? pages->property("currentItem").value<QQuickItem *>() : nullptr;
    }

    // A missing page or label gives an empty string instead of a crash, so a QTRY_COMPARE on it
    // keeps polling while the page is still being built.
    QString labelText(const char *name) const
    {
        auto *page = currentPage();
        auto *label = page ? page->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
        return label ? label->property("text").toString() : QString();
    }

    // Declared ahead of the router, which is given its address: members are destroyed in reverse
    // order, so the observer outlives it.
    RouteObserver m_observer;
    Router m_router{&m_observer};
    StateContainer m_state;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // The singletons and fonts come before the load, since the QML looks them up as it is
        // built.
        registerAppSingletons(&m_router, &m_state);
        registerFonts();
        m_engine = new QQmlApplicationEngine(this);
        QVERIFY(MyApp(QStringLiteral("/"), &m_router).load(*m_engine));
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // This and the check below stay ahead of the wait for exposure: that wait runs the event
        // loop, in which the first frame can be drawn and the environment created.
        WebviewEnvironment::initWebviewAfterFirstFrame(m_window);
        // Chromium must not load before the first screen is on the display.
        QVERIFY(!WebviewEnvironment::environment());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void windowCarriesTheProductName()
    {
        QCOMPARE(m_window->title(), QStringLiteral("Orvanto+"));
        QCOMPARE(m_window->property("font").value<QFont>().family(), QStringLiteral("Inter"));
    }

    void webEnvironmentIsCreatedAfterTheFirstFrame()
    {
        // Polled, because creation is tied to a frame and not to a call made here.
        QTRY_VERIFY(WebviewEnvironment::environment() != nullptr);
    }

    void shippedFontsAreLoaded_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Inter") << QStringLiteral("Inter");
        QTest::newRow("Montserrat") << QStringLiteral("Montserrat");
        QTest::newRow("League Spartan") << QStringLiteral("League Spartan");
    }

    void shippedFontsAreLoaded()
    {
        QFETCH(QString, family);
        QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
    }

    void firstScreenIsTheInitialRoute()
    {
        // Holds only while no earlier slot has navigated; a slot that opens a route belongs after
        // this one.
        QTRY_COMPARE(currentPage()->property("route").toString(), QStringLiteral("/"));
        QCOMPARE(m_router.paths(), QStringList{QStringLiteral("/")});
        m_window->grabWindow().save(outputDir() + QStringLiteral("/app-shell-first-screen.png"));
    }

    void openedRouteShowsItsArgumentAndCloseReturns()
    {
        // The stack grows from "/" to "/", "/signin", "/webview", so the single close below must
        // land on "/signin" and not on the first screen.
        m_router.open(QStringLiteral("/signin"));
        // A page that loads: an unreachable one's error page logs to the console whenever
        // Chromium gets to it, possibly in a later test.
        m_router.open(QStringLiteral("/webview"), QStringLiteral("about:blank"));
        QTRY_COMPARE(currentPage()->property("route").toString(), QStringLiteral("/webview"));
        QCOMPARE(currentPage()->property("argument").toString(), QStringLiteral("about:blank"));
        m_router.close();
        QTRY_COMPARE(currentPage()->property("route").toString(), QStringLiteral("/signin"));
    }

    void goLeavesOneScreen()
    {
        // The previous slot left more than one screen on the stack, so a depth of 1 shows that go
        // replaced them all, where open would have added another.
        m_router.go(QStringLiteral("/camerasList"));
        QTRY_COMPARE(currentPage()->property("route").toString(), QStringLiteral("/camerasList"));
        auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        QCOMPARE(pages->property("depth").toInt(), 1);
    }

    void unknownRouteShowsAPlainPage()
    {
        m_router.open(QStringLiteral("/nowhere"));
        QTRY_COMPARE(labelText("unknownRouteLabel"), QStringLiteral("Unknown route: /nowhere"));
        // Takes the unknown page off again, which leaves "/camerasList" for the next slot.
        m_router.close();
    }

    // The English texts come from the translation built into the program; French is the texts'
    // own and needs none.
    void welcomeScreenSpeaksTheChosenLanguage()
    {
        // The label read below belongs to the first screen, so the test returns there first.
        m_router.go(QStringLiteral("/"));
        QTRY_COMPARE(currentPage()->property("route").toString(), QStringLiteral("/"));
        QVERIFY(useInterfaceLanguage(QStringLiteral("en")));
        // Texts already on screen keep their old language until the engine evaluates their
        // bindings again.
        m_engine->retranslate();
        QCOMPARE(labelText("signinButton"), QStringLiteral("Sign in"));
        // Switching back checks the other direction and also leaves the process in French.
        QVERIFY(useInterfaceLanguage(QStringLiteral("fr")));
        m_engine->retranslate();
        QCOMPARE(labelText("signinButton"), QStringLiteral("Se connecter"));
    }

    void badLanguageIsAUsageError()
    {
        QProcess client;
        client.start(QStringLiteral(ORVANTO_BINARY_DIR "/src/app/orvanto"),
            {QStringLiteral("--language"), QStringLiteral("de")});
        QVERIFY(client.waitForFinished(60000));
        // Checked before the exit code, which means something only if the process did not crash.
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 2);
        const QByteArray err = client.readAllStandardError();
        QVERIFY2(err.contains("orvanto: Invalid language \"de\""), err.constData());
    }

    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--support-site");
        QTest::newRow("--version")
            << QStringLiteral("--version") << QStringLiteral("orvanto-plus " ORVANTO_VERSION);
    }

    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these three variables Qt has no display to connect to, so a client that set up
        // its GUI before handling the option would abort and fail the NormalExit check.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(ORVANTO_BINARY_DIR "/src/app/orvanto"), {option});
        QVERIFY(client.waitForFinished(20000));
        const QByteArray err = client.readAllStandardError();
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QVERIFY2(client.exitCode() == 0, err.constData());
        const QString out = QString::fromUtf8(client.readAllStandardOutput());
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    // Chromium is opened with the first web page: the client's first screen, and the web
    // environment's folder made after it, come without its library or processes.
    void clientShowsItsFirstScreenWithoutTheWebEngine()
    {
        // A fresh TMPDIR means that a matching folder can only come from this client, not from
        // another run. It is declared before the process so that it is removed after the process
        // is gone.
        QTemporaryDir temporary;
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(ORVANTO_BINARY_DIR "/src/app/orvanto"), {});
        QVERIFY(client.waitForStarted(10000));
        const auto webFolderMade = [&] {
            return !QDir(temporary.path())
                        .entryList({QStringLiteral("orvanto-plus-webview-*")}, QDir::Dirs)
                        .isEmpty();
        };
        // The folder is the outside sign that the first frame has passed. Reading the maps sooner
        // would prove nothing, as the web engine might simply not have been reached yet.
        QTRY_VERIFY_WITH_TIMEOUT(webFolderMade(), 30000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        // Shows that the list was really read and the client's interface is loaded; an empty read
        // would otherwise satisfy the next check.
        QVERIFY(mapped.contains("libQt6Quick.so"));
        QVERIFY2(!mapped.contains("libQt6WebEngine"), "the web engine is mapped");
        QProcess children;
        // pgrep prints one line per direct child and exits with 1 when there is none, so its
        // output is compared and not its exit code.
        children.start(
            QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(client.processId())});
        QVERIFY(children.waitForFinished(10000));
        QCOMPARE(children.readAllStandardOutput(), QByteArray());
        client.terminate();
        QVERIFY(client.waitForFinished(30000));
    }

    // libmpv is opened beside the window's loading now: a broken one must still end start-up
    // with its error before any window is shown.
    void clientWithoutAWorkingLibmpvEndsWithItsError()
    {
        QTemporaryDir libraries;
        // The loader searches LD_LIBRARY_PATH before the system folders, so this file hides an
        // installed libmpv of the same name. Its text is no ELF header, so loading it fails.
        QFile broken(libraries.filePath(QStringLiteral("libmpv.so.2")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a library");
        // Closing writes out the buffered text before the client can open the file.
        broken.close();
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(ORVANTO_BINARY_DIR "/src/app/orvanto"), {});
        QVERIFY(client.waitForFinished(60000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        // A failed start-up ends with 1, apart from the 2 of a usage error such as a bad language.
        QCOMPARE(client.exitCode(), 1);
        QVERIFY2(client.readAllStandardError().contains("orvanto: libmpv could not be loaded: "),
            "the error names libmpv");
    }
};

ORVANTO_GUI_TEST_MAIN(TestAppShell)

#include "tst_app_shell.moc"
