#pragma once

#include "app_setup.h"
#include "foreign_types.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

/// The client's window as main() builds it, for the GUI tests: the navigation, the state
/// container and the QML engine, at 1280x800.
struct AppWindow
{
    RouteObserver observer;
    Router router{&observer};
    StateContainer state;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    /// Loads the window at `route` and waits until it is on the display; false when it failed.
    bool load(const QString &route)
    {
        registerAppSingletons(&router, &state);
        registerFonts();
        engine = std::make_unique<QQmlApplicationEngine>();
        if (!MyApp(route, &router).load(*engine))
            return false;
        window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
        window->resize(1280, 800);
        return QTest::qWaitForWindowExposed(window);
    }

    QQuickItem *pages() const { return window->findChild<QQuickItem *>(QStringLiteral("pages")); }
    QQuickItem *currentPage() const
    {
        return pages()->property("currentItem").value<QQuickItem *>();
    }
    bool busy() const { return pages()->property("busy").toBool(); }

    /// Saves the window in the test output folder.
    void screenshot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT", QDir::tempPath());
        window->grabWindow().save(dir + QLatin1Char('/') + name);
    }
};
