#pragma once

#include "support/test_main.h"
#include "video/graphics_api.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// A GUI test program starts as the client does (its choice of renderer for the scene graph, which
// is software under Xvfb; WebEngine sharing its contexts; the Material style; the Orvanto QML
// module), runs in its own data and config directories, never the user's, and fails on any Qt
// warning it did not declare with QTest::ignoreMessage.
#define ORVANTO_GUI_TEST_MAIN(TestClass)                                                           \
    ORVANTO_GUI_TEST_MAIN_DRAWN_BY(TestClass, chooseGraphicsApi())

// The same, with `choice` run in place of the client's choice of renderer.
#define ORVANTO_GUI_TEST_MAIN_DRAWN_BY(TestClass, choice)                                          \
    Q_IMPORT_QML_PLUGIN(OrvantoPlugin)                                                             \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        requireTestSession(argv);                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QGuiApplication app(argc, argv);                                                           \
        choice;                                                                                    \
        QQuickStyle::setStyle(QStringLiteral("Material"));                                         \
        /* QtWebEngineQuick 6.4 registers these types of its own so, from any thread. */           \
        testsupport::expectOffThreadWarning(QRegularExpression(QStringLiteral(                     \
            "^QWebEngine\\w+ is neither a QObject, nor default- and copy-constructible\\. "        \
            "You should not use it as a QML type\\.$")));                                          \
        /* Qt5Compat's blur, under a shadow, as its engine goes at the end. */                     \
        testsupport::expectOffThreadWarning(QRegularExpression(QStringLiteral(                     \
            "GaussianBlur\\.qml:\\d+:\\d+: QML ShaderEffect: Cannot find member data$")));         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int status = testsupport::runThenSettle<TestClass>(argc, argv);                      \
        releaseSoftwareSceneTextures();                                                            \
        return status;                                                                             \
    }
