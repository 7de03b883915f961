#pragma once

// The start of a benchmark of the client's window, set up as the client starts (its choice of
// renderer for the scene graph, WebEngine sharing its contexts, the Material style), inside the
// test session.

#include "support/test_session.h"
#include "video/graphics_api.h"
#include "video/mpv_library.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

/// The number after `name` among `arguments`, at least 1; `fallback` when there is none.
inline int intOption(const QStringList &arguments, const char *name, int fallback)
{
    const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < arguments.size() ? std::max(1, arguments.at(at + 1).toInt())
                                                : fallback;
}

/// Returns `run(arguments)`, run in an application set up as the client's.
template<typename Run> int runWindowBenchmark(int argc, char **argv, Run run)
{
    requireTestSession(argv);
    // As the client does, first.
    limitHeapArenas();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    chooseGraphicsApi();
    app.setApplicationName(QStringLiteral("orvanto-plus-bench"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    return run(app.arguments());
}
