/*
 * Drives the router's stack of routes and the signals it sends through a RouteObserver. go()
 * starts a new stack with one route, open() puts a route on top and close() takes the top one off.
 * The signals carry route ids rather than paths, so the tests note an id while its route is on top
 * and compare it once the route has been covered or removed.
 */
#include "support/test_main.h"
#include "view_model/router.h"

#include <QSignalSpy>

class TestRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three routes are on the stack when go() is called and one is left. The last route can't be
    // closed, so the stack doesn't become empty that way.
    void goReplacesTheWholeStack()
    {
        RouteObserver observer;
        Router router(&observer);
        router.go(QStringLiteral("/"));
        router.open(QStringLiteral("/signin"));
        router.open(QStringLiteral("/webview"), QStringLiteral("https://example.test/page"));
        router.go(QStringLiteral("/camerasList"));
        QCOMPARE(router.paths(), QStringList{QStringLiteral("/camerasList")});
        router.close(); // nothing to go back to
        QCOMPARE(router.paths(), QStringList{QStringLiteral("/camerasList")});
    }

    void openAndCloseTellTheScreensBelow()
    {
        RouteObserver observer;
        Router router(&observer);
        // The spies are in place before the first go(), so the single didPushNext counted below
        // also shows that go() on an empty stack sends none.
        QSignalSpy pushed(&observer, &RouteObserver::didPushNext);
        QSignalSpy popped(&observer, &RouteObserver::didPopNext);
        QSignalSpy gone(&observer, &RouteObserver::didClose);
        router.go(QStringLiteral("/camerasList"));
        const int listId = router.stack().back().id;
        router.open(QStringLiteral("/cameraView"), QVariant(42));
        const int viewId = router.stack().back().id;
        QCOMPARE(pushed.size(), 1);
        // didPushNext names the route that was covered, not the new one; didPopNext names that
        // same route when it is uncovered again.
        QCOMPARE(pushed.at(0).at(0).toInt(), listId);
        QCOMPARE(router.stack().back().argument.toInt(), 42);
        router.close();
        QCOMPARE(popped.size(), 1);
        QCOMPARE(popped.at(0).at(0).toInt(), listId);
        QCOMPARE(router.currentPath(), QStringLiteral("/camerasList"));
        QCOMPARE(gone.size(), 1);
        // didClose names the route that has left. Its id had to be saved beforehand, as the stack
        // no longer holds it.
        QCOMPARE(gone.at(0).at(0).toInt(), viewId);

        // Going elsewhere closes every route of the stack, the top one first.
        router.open(QStringLiteral("/cameraView"), QVariant(7));
        const int secondViewId = router.stack().back().id;
        // Drops the didClose of the first camera view, so that the two counted next are the second
        // view and the list.
        gone.clear();
        router.go(QStringLiteral("/"));
        QCOMPARE(gone.size(), 2);
        QCOMPARE(gone.at(0).at(0).toInt(), secondViewId);
        QCOMPARE(gone.at(1).at(0).toInt(), listId);
    }

    void routesThatNeedAnArgumentRefuseToOpenWithout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("camera view") << QStringLiteral("/cameraView");
        QTest::newRow("web view") << QStringLiteral("/webview");
    }

    void routesThatNeedAnArgumentRefuseToOpenWithout()
    {
        QFETCH(QString, path);
        RouteObserver observer;
        Router router(&observer);
        router.go(QStringLiteral("/"));
        // Must come before open(): it keeps the expected warning out of the log and fails the test
        // if the warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("needs an argument")));
        router.open(path);
        // The refused route leaves the stack as it was, with the first screen still on top.
        QCOMPARE(router.paths(), QStringList{QStringLiteral("/")});
    }
};

ORVANTO_TEST_MAIN(TestRouter)
#include "tst_router.moc"
