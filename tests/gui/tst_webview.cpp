/*
 * Loads pages from a local HTTP server into a web view, and checks how the stored login text
 * becomes a cookie. The temporary directory is redirected and the server started before the shared
 * web environment is made, as the later tests rely on both. The cookie is tested in three stages:
 * built from text alone, refused with a log line when there is nothing usable, and sent with a
 * real page load. The last test then deletes the profile and searches the files left on disk for
 * the cookie's name and value.
 */
#include "data/store/key_value_store.h"
#include "model/camera/helpdesk_credentials.h"
#include "settings/settings.h"
#include "support/file_search.h"
#include "support/gui_test_main.h"
#include "support/run_task.h"
#include "web/web_cookies.h"
#include "web/web_engine.h"
#include "web/webview_environment.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTemporaryDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace {

/// What went to the "setCookies" log while captureSetCookies was installed.
QStringList s_setCookiesLog;
// The handler that was installed before the capture. It gets the messages of other categories, and
// is put back when the capture ends.
QtMessageHandler s_next = nullptr;

void captureSetCookies(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (qstrcmp(context.category, "setCookies") != 0) {
        s_next(type, context, text);
        return;
    }
    // Any type other than info is marked as a warning, so the expected lines also tell the two
    // levels apart.
    s_setCookiesLog << (type == QtInfoMsg ? QStringLiteral("info: ") : QStringLiteral("warning: "))
            + text;
}

} // namespace

// Chromium in a Qt Quick window under Xvfb, with the client's own web view environment; the login
// cookie the pages get, and the log lines when there is none.
class TestWebview : public QObject
{
    Q_OBJECT

private:
    // The test's own temporary directory, where the environment's folder goes.
    QTemporaryDir m_temporary;
    QQmlEngine m_engine;
    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_sessionCookie;

    // Builds the window from inline QML and passes its ownership to the caller, or returns null
    // after logging the component's errors. The alias lets C++ reach the view as a property.
    // "succeeded" is set by the first successful load and never reset, so it serves one load per
    // window.
    std::unique_ptr<QQuickWindow> viewWindow()
    {
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import QtWebEngine
            Window {
                width: 480; height: 320; visible: true
                property alias view: view
                property bool succeeded: false
                WebEngineView {
                    id: view
                    anchors.fill: parent
                    onLoadingChanged: (info) => {
                        if (info.status === WebEngineView.LoadSucceededStatus)
                            succeeded = true
                    }
                }
            })",
            QUrl(QStringLiteral("qrc:/webview_test_window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning().noquote() << component.errorString();
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_temporary.isValid());
        // Has to come before initWebview(), so that the environment's folder is made under this
        // directory and removed with it.
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The page shows what its script reads of the cookie; the server keeps what it was sent.
        m_server.route(QStringLiteral("/session"), [this](const QHttpServerRequest &request) {
            m_sessionCookie = request.value("Cookie");
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                QByteArrayLiteral("<!doctype html><html><head><title>-</title></head><body>"
                                  "<script>document.title = document.cookie</script>"
                                  "</body></html>"));
        });
        // Without a margin the background colour fills the view, so the test can sample it at
        // (400, 300), near the lower right corner of the 480 x 320 window and away from the
        // heading.
        m_server.route(QStringLiteral("/page"), [] {
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                QByteArrayLiteral("<!doctype html><html><head><title>Local test page</title></head>"
                                  "<body style='margin:0;background:#f57c00'>"
                                  "<h1 id='greeting'>Hello from loopback</h1></body></html>"));
        });
        // No port is given, so the system picks a free one and listen() returns it; 0 means that
        // it failed.
        m_port = m_server.listen(QHostAddress::LocalHost);
        QVERIFY(m_port != 0);
        WebviewEnvironment::initWebview();
        QVERIFY(WebviewEnvironment::environment());
    }

    void localPageLoadsInTheSharedEnvironment()
    {
        std::unique_ptr<QQuickWindow> window = viewWindow();
        QVERIFY(window);
        auto *view = window->property("view").value<QObject *>();
        // Set before the URL, so that the page is loaded in the shared profile and not in the
        // view's default one.
        view->setProperty("profile", QVariant::fromValue(WebviewEnvironment::environment()));
        view->setProperty("url", QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(m_port)));

        QTRY_VERIFY_WITH_TIMEOUT(window->property("succeeded").toBool(), 20000);
        QCOMPARE(view->property("loadProgress").toInt(), 100);
        QCOMPARE(view->property("title").toString(), QStringLiteral("Local test page"));
        QCOMPARE(view->property("profile").value<QObject *>(), WebviewEnvironment::environment());

        // The page's own colour reaches the window: Chromium's frames are composited here.
        QTRY_VERIFY_WITH_TIMEOUT(
            window->grabWindow().pixelColor(400, 300) == QColor(0xf57c00), 10000);
        // Unlike the checks above, the picture is optional: without the variable nothing is saved.
        const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT");
        if (!dir.isEmpty())
            window->grabWindow().save(QDir(dir).filePath(QStringLiteral("webview.png")));
    }

    void loginCookie_data()
    {
        QTest::addColumn<QString>("stored");
        // An empty name: no cookie.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        // The value is expected as stored, with "%7C" left undecoded.
        QTest::newRow("name=value")
            << QStringLiteral("wordpress_logged_in_6f1c2e=demo%7C17672")
            << QByteArray("wordpress_logged_in_6f1c2e") << QByteArray("demo%7C17672");
        // The text is split at the first "=": "session" and "v4lue==x". A split at the last one
        // would give "session=v4lue=" and "x".
        QTest::newRow("a value holding \"=\"") << QStringLiteral("session=v4lue==x")
                                               << QByteArray("session") << QByteArray("v4lue==x");
        QTest::newRow("no \"=\"") << QStringLiteral("session") << QByteArray() << QByteArray();
    }

    void loginCookie()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        // A fixed time is passed in, so the expiry can be compared exactly and not within a
        // tolerance.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
        const std::optional<QNetworkCookie> cookie = WebCookies::loginCookie(
            stored, QUrl(QStringLiteral("https://support.example.test")), now);
        QCOMPARE(cookie.has_value(), !name.isEmpty());
        if (!cookie)
            return;
        QCOMPARE(cookie->name(), name);
        QCOMPARE(cookie->value(), value);
        // For the site's host and its subdomains, on every path, over https only, readable by
        // the pages' scripts, for 3,650 days.
        QCOMPARE(cookie->domain(), QStringLiteral(".support.example.test"));
        QCOMPARE(cookie->path(), QStringLiteral("/"));
        QVERIFY(cookie->isSecure());
        QVERIFY(!cookie->isHttpOnly());
        // 3,650 days of 86,400 seconds make 315,360,000 seconds.
        QCOMPARE(cookie->expirationDate(), now.addSecs(315360000));
        QCOMPARE(cookie->sameSitePolicy(), QNetworkCookie::SameSite::Default);
    }

    // The two cases end differently: a user who is not signed in is normal and gives an info line,
    // while a text that can't be split gives a warning and an exception.
    void setCookiesSaysWhyItSetNone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fails");
        QTest::newRow("not signed in") << QString()
                                       << QStringLiteral("info: Cookie has not been set! The "
                                                         "user is not connected.")
                                       << false;
        QTest::newRow("a stored text without \"=\"")
            << QStringLiteral("session")
            << QStringLiteral("warning: An unexpected error occurred: the stored login cookie has "
                              "no \"=\"")
            << true;
    }

    void setCookiesSaysWhyItSetNone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, line);
        QFETCH(bool, fails);
        KeyValueStore &store = KeyValueStore::instance();
        runTask(store.removeAll());
        // An empty text writes nothing at all, so the store holds no credentials, as when nobody
        // has signed in.
        if (!stored.isEmpty()) {
            runTask(store.write(QStringLiteral("helpdeskCredentials"),
                HelpdeskCredentials{stored, QStringLiteral("1042"), QStringLiteral("demo")}
                    .toString()));
        }
        s_setCookiesLog.clear();
        s_next = qInstallMessageHandler(captureSetCookies);
        bool failed = false;
        try {
            // Neither row yields a cookie to set, so no profile is given. The exception is caught
            // here so that the message handler is still put back.
            runTask(WebCookies::setCookies(nullptr));
        } catch (const std::exception &) {
            failed = true;
        }
        // Restored before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the capture installed.
        qInstallMessageHandler(s_next);
        runTask(store.removeAll());
        QCOMPARE(s_setCookiesLog, QStringList{line});
        QCOMPARE(failed, fails);
    }

    void theLoginCookieStaysInMemory()
    {
        // Distinctive texts, so that a match in a file on disk can be put down to this cookie. The
        // "==" at the end also checks that the value is not cut at a later "=".
        const QString name = QStringLiteral("orvanto_probe_5c1e");
        const QString value = QStringLiteral("v-7f3a9d0b==");
        Settings settings = Settings::current();
        // The login cookie belongs to the support site's host, so that site has to be the local
        // server for the page below to get it.
        settings.supportSite = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
        Settings::setCurrent(settings);
        runTask(KeyValueStore::instance().write(QStringLiteral("helpdeskCredentials"),
            HelpdeskCredentials{
                name + QLatin1Char('=') + value, QStringLiteral("7"), QStringLiteral("probe")}
                .toString()));

        // A profile made as the shared environment is, signed in as the client signs pages in.
        QTemporaryDir data(m_temporary.filePath(QStringLiteral("profile-XXXXXX")));
        QObject *profile = WebEngine::load()->createProfile(data.path());
        std::unique_ptr<QQuickWindow> window = viewWindow();
        QVERIFY(window);
        auto *view = window->property("view").value<QObject *>();
        view->setProperty("profile", QVariant::fromValue(profile));
        WebCookies().openSignedIn(
            view, profile, QUrl(QStringLiteral("http://127.0.0.1:%1/session").arg(m_port)));
        // The request carries it, and the page's script reads it, value and all.
        QTRY_COMPARE_WITH_TIMEOUT(
            view->property("title").toString(), name + QLatin1Char('=') + value, 20000);
        // The whole header is compared, so no other cookie may be sent along with it.
        QCOMPARE(QString::fromLatin1(m_sessionCookie), name + QLatin1Char('=') + value);

        // Whatever a profile keeps on disk is written by the time it goes.
        window.reset();
        QTest::qWait(500);
        delete profile;
        QTest::qWait(3000);
        QStringList holding;
        testsupport::forEachFile(testsupport::sessionFolders() << m_temporary.path(),
            [&](const QString &path, const QByteArray &content) {
                // Name and value are searched for separately, since a file could hold one without
                // the other. Matching paths are collected, so that a failure lists them all.
                if (content.contains(name.toLatin1()) || content.contains(value.toLatin1()))
                    holding << path;
            });
        QVERIFY2(holding.isEmpty(), qPrintable(holding.join(QLatin1Char('\n'))));
    }
};

ORVANTO_GUI_TEST_MAIN(TestWebview)

#include "tst_webview.moc"
