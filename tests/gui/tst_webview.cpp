#include "web/webview_environment.h"
#include "support/gui_test_main.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

// Chromium in a Qt Quick window under Xvfb, with the client's own web view environment.
class TestWebview : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;
    QHttpServer m_server;
    quint16 m_port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_server.route(QStringLiteral("/page"), [] {
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                QByteArrayLiteral("<!doctype html><html><head><title>Local test page</title></head>"
                                  "<body style='margin:0;background:#f57c00'>"
                                  "<h1 id='greeting'>Hello from loopback</h1></body></html>"));
        });
        m_port = m_server.listen(QHostAddress::LocalHost);
        QVERIFY(m_port != 0);
        WebviewEnvironment::initWebview();
        QVERIFY(WebviewEnvironment::environment());
    }

    void localPageLoadsInTheSharedEnvironment()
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
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *view = window->property("view").value<QObject *>();
        view->setProperty("profile", QVariant::fromValue(WebviewEnvironment::environment()));
        view->setProperty("url", QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(m_port)));

        QTRY_VERIFY_WITH_TIMEOUT(window->property("succeeded").toBool(), 20000);
        QCOMPARE(view->property("loadProgress").toInt(), 100);
        QCOMPARE(view->property("title").toString(), QStringLiteral("Local test page"));
        QCOMPARE(view->property("profile").value<QObject *>(), WebviewEnvironment::environment());

        // The page's own colour reaches the window: Chromium's frames are composited here.
        QTRY_VERIFY_WITH_TIMEOUT(
            window->grabWindow().pixelColor(400, 300) == QColor(0xf57c00), 10000);
        const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT");
        if (!dir.isEmpty())
            window->grabWindow().save(QDir(dir).filePath(QStringLiteral("webview.png")));
    }
};

ORVANTO_GUI_TEST_MAIN(TestWebview)

#include "tst_webview.moc"
