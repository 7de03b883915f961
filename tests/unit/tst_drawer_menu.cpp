// The drawer's menu: where each entry leads, the sign-out and the version text.
#include "data/store/key_value_store.h"
#include "settings/settings.h"
#include "version_info.h"
#include "view_model/drawer_menu.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include "support/run_task.h"
#include "support/test_main.h"

// The navigation tests each build their own observer, router and menu, then judge the outcome by
// the router's stack of paths. The observer is declared before the router that holds its address,
// so it is destroyed after it.
class TestDrawerMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test, and replaces the current settings for the whole process.
    // The expected pages further down are built on these three addresses. The public site is given
    // without a trailing slash, so the legal entry also checks that the path is joined correctly.
    void initTestCase()
    {
        Settings settings = Settings::defaults();
        settings.supportSite = QUrl(QStringLiteral("https://support.example/"));
        settings.publicSite = QUrl(QStringLiteral("https://www.example"));
        settings.orderingPage = QUrl(QStringLiteral("https://support.example/commander/"));
        Settings::setCurrent(settings);
    }

    void entriesInTheirOrder()
    {
        QStringList titles;
        for (const QVariant &entry : DrawerMenu::entries())
            titles << entry.toMap().value(QStringLiteral("title")).toString();
        // An entry without a title would add an empty string to the list and fail the comparison,
        // as would an extra or a moved one.
        QCOMPARE(titles,
            QStringList({"Mes caméras", "Prise en main", "Nous contacter", "Commander",
                "Rendez-vous", "Aide client", "Mes factures", "Mentions légales"}));
    }

    // Two actions, getStarted and help, share one page. The order entry uses the configured
    // ordering page as it stands, while the others add a path to one of the two sites.
    void webEntriesOpenTheirPageOverTheCurrentScreen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("page");
        QTest::newRow("getStarted") << "getStarted"
                                    << "https://support.example/category/aide-client/";
        QTest::newRow("help") << "help"
                              << "https://support.example/category/aide-client/";
        QTest::newRow("contactUs") << "contactUs"
                                   << "https://support.example/contact/";
        QTest::newRow("order") << "order"
                               << "https://support.example/commander/";
        QTest::newRow("meeting") << "meeting"
                                 << "https://support.example/reservation-de-creneau-de-support/";
        QTest::newRow("myInvoices") << "myInvoices"
                                    << "https://support.example/mon-compte/commandes/";
        QTest::newRow("legal") << "legal"
                               << "https://www.example/politique-de-confidentialite/";
    }

    void webEntriesOpenTheirPageOverTheCurrentScreen()
    {
        QFETCH(QString, action);
        QFETCH(QString, page);
        RouteObserver observer;
        Router router(&observer);
        // Puts a screen on the stack first, so that the comparison below can tell a page opened on
        // top from one that replaced it.
        router.go(QStringLiteral("/camerasList"));
        DrawerMenu menu;
        menu.setRouter(&router);
        menu.run(action);
        QCOMPARE(router.paths(), QStringList({"/camerasList", "/webview"}));
        // The page travels as the route's argument. A variant that holds no address converts to an
        // empty one, so a missing argument fails here too.
        QCOMPARE(router.stack().back().argument.toUrl().toString(), page);
    }

    void camerasGoesToTheList()
    {
        RouteObserver observer;
        Router router(&observer);
        router.go(QStringLiteral("/camerasList"));
        router.open(QStringLiteral("/webview"), QUrl(QStringLiteral("https://support.example/")));
        DrawerMenu menu;
        menu.setRouter(&router);
        menu.run(QStringLiteral("camerasList"));
        // Going to the list must drop the web page above it and must not stack a second list: the
        // path is there once.
        QCOMPARE(router.paths(), QStringList({"/camerasList"}));
    }

    void logoutEmptiesTheStoreAndGoesToWelcome()
    {
        KeyValueStore &store = KeyValueStore::instance();
        // An entry written beforehand gives the sign-out something to remove; in an empty store
        // the last check would pass without proving anything.
        runTask(store.write(QStringLiteral("isMuted_Parking"), QStringLiteral("true")));
        RouteObserver observer;
        Router router(&observer);
        router.go(QStringLiteral("/camerasList"));
        StateContainer state;
        DrawerMenu menu;
        menu.setRouter(&router);
        menu.setAppState(&state);
        menu.logout();
        QCOMPARE(router.paths(), QStringList({"/"}));
        // The route is checked at once, but the store is polled: each attempt runs a new read
        // until the entry is gone or the time is up, so the removal may finish after logout() has
        // returned.
        QTRY_VERIFY(!runTask(store.read(QStringLiteral("isMuted_Parking"))).has_value());
    }

    void versionReadsVersionPlusBuildNumber()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
        DrawerMenu menu;
        // The text stays empty until getVersion() is called, even though the application version
        // is already set.
        QCOMPARE(menu.versionText(), QString());
        menu.getVersion();
        // With a build number of 57 the text would read 1.4.0+57.
        QCOMPARE(
            menu.versionText(), QStringLiteral("1.4.0+") + QStringLiteral(ORVANTO_BUILD_NUMBER));
    }
};

ORVANTO_TEST_MAIN(TestDrawerMenu)
#include "tst_drawer_menu.moc"
