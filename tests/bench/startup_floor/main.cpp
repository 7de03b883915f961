// The floor of the start-up and memory benchmarks: the smallest Qt Quick application a user could
// start with the same toolkit, style and display as the client (one window, one image, one button).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/StartupFloor/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
