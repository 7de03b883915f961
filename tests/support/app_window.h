#pragma once

#include "app_setup.h"
#include "foreign_types.h"
#include "view_model/cameras_list_model.h"
#include "view_model/router.h"
#include "view_model/state_container.h"
#include "utils/task.h"

#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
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

    /// Closes the window, then waits until the checks and commands it started have ended, as a
    /// test must not exit with them under way; false when some never end.
    [[nodiscard]] bool close()
    {
        engine.reset();
        window = nullptr;
        return QTest::qWaitFor([] { return runningDetachedTasks() == 0; }, 60000);
    }

    QQuickItem *pages() const { return window->findChild<QQuickItem *>(QStringLiteral("pages")); }
    QQuickItem *currentPage() const
    {
        return pages()->property("currentItem").value<QQuickItem *>();
    }
    bool busy() const { return pages()->property("busy").toBool(); }

    /// Items by object name in the visual tree of the current page, else of the whole window:
    /// list delegates and popups (in the window's overlay) have no object parent to search.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(currentPage(), name, found);
        if (found.isEmpty())
            collect(window->contentItem(), name, found);
        return found;
    }

    /// The first of items(name); null, with a warning naming the page, when there is none.
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = items(name);
        if (found.isEmpty())
            qWarning() << "No item named" << name << "on" << currentPage()->property("route");
        return found.isEmpty() ? nullptr : found.first();
    }

    /// The centre of `target`, in the window.
    static QPoint centreOf(QQuickItem *target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    /// A left click at the centre of `target`.
    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(target));
    }

    /// Whether the current page's drawer is fully open.
    bool drawerOpen() const
    {
        QObject *page = currentPage();
        QObject *drawer = page ? page->findChild<QObject *>(QStringLiteral("drawer")) : nullptr;
        return drawer && drawer->property("position").toReal() == 1.0;
    }

    /// Opens the drawer with its button; false when it never opened. Just after a web page has
    /// gone, Chromium may still hold the window's input for a moment and a click is lost: it is
    /// clicked again then.
    [[nodiscard]] bool openDrawer() const
    {
        if (!QTest::qWaitFor([this] { return !busy(); }, 5000))
            return false;
        for (int attempt = 0; attempt < 5 && !drawerOpen(); ++attempt) {
            click(item(QStringLiteral("drawerButton")));
            if (QTest::qWaitFor([this] { return drawerOpen(); }, 2000))
                break;
        }
        return drawerOpen();
    }

    /// Opens the camera titled `title` as a tap on its card does, once its checks have passed,
    /// running `beforeTap` just before the tap; false when its card never became openable.
    bool openCamera(const QString &title, const std::function<void()> &beforeTap = {})
    {
        CamerasListModel list;
        list.setAppState(&state);
        list.setRouter(&router);
        list.start();
        const auto openableRow = [&] {
            for (int r = 0; r < list.rowCount(); ++r) {
                if (list.data(list.index(r), CamerasListModel::TitleRole).toString() == title
                    && list.data(list.index(r), CamerasListModel::OpenableRole).toBool())
                    return r;
            }
            return -1;
        };
        QElapsedTimer clock;
        clock.start();
        while (openableRow() < 0 && clock.elapsed() < 15000)
            QTest::qWait(20);
        const int row = openableRow();
        if (row < 0)
            return false;
        if (beforeTap)
            beforeTap();
        return list.open(row);
    }

    /// Saves the window in the test output folder.
    void screenshot(const QString &name) const
    {
        const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT", QDir::tempPath());
        window->grabWindow().save(dir + QLatin1Char('/') + name);
    }

    /// The first item named `name` in the visual tree from `root`, `root` included; null when
    /// there is none.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

private:
    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
    {
        if (!root)
            return;
        if (root->objectName() == name)
            found << root;
        for (QQuickItem *child : root->childItems())
            collect(child, name, found);
    }
};
