// The cameras list, its drawer and the web pages, on screen against the simulator's demo site.
#include "data/store/key_value_store.h"
#include "settings/settings.h"
#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "utils/task.h"
#include "web/webview_environment.h"

#include "view_model/camera_status.h"
#include "view_model/cameras_list_model.h"

#include "support/app_window.h"
#include "support/gui_test_main.h"
#include "support/hostile_http_server.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"

#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <optional>

class TestCamerasListScreen : public QObject
{
    Q_OBJECT

private:
    QQuickItem *page() const { return m_app.currentPage(); }

    QList<QQuickItem *> items(const QString &name) const { return m_app.items(name); }

    QQuickItem *item(const QString &name) const { return m_app.item(name); }
    void click(QQuickItem *target) { m_app.click(target); }

    // Labels that exist without being visible are left out, so the result can be shorter than the
    // model and says nothing of which row a text belongs to.
    QStringList cardTexts(const char *name) const
    {
        QStringList texts;
        for (QQuickItem *label : items(QString::fromLatin1(name))) {
            if (label->isVisible())
                texts << label->property("text").toString();
        }
        return texts;
    }

    // Looked up again at each call because the current page changes as the router moves. The
    // result is null while the page has no such model, which is why the first test waits for it
    // before reading rows.
    QAbstractItemModel *cameras() const
    {
        return page()->findChild<QAbstractItemModel *>(QStringLiteral("camerasModel"));
    }

    /// Every card's status text, on screen or not.
    QStringList statuses() const
    {
        QStringList texts;
        QAbstractItemModel *model = cameras();
        const int role = model->roleNames().key("statusText");
        for (int row = 0; model && row < model->rowCount(); ++row)
            texts << model->index(row, 0).data(role).toString();
        return texts;
    }

    // An empty list counts as not settled; otherwise a wait on this would end before the first row
    // arrives. A single row still showing the checking text holds it back too.
    bool settled() const
    {
        const QStringList texts = statuses();
        return !texts.isEmpty() && !texts.contains(QStringLiteral("En cours de vérification"));
    }

    // Called after the router moves and before items are looked up or clicked, since during a
    // transition the page that is leaving and the one that arrives can both be there.
    void waitForStack() { QTRY_VERIFY(!m_app.busy()); }

    /// How the visible labels of that name show `text`: "as written" when each shows the text
    /// itself, as wide as its characters side by side (markup draws a picture, a link or bold
    /// letters instead).
    QString howShown(const QString &name, const QString &text) const
    {
        QStringList found;
        for (QQuickItem *label : items(name)) {
            if (!label->isVisible() || label->property("text").toString() != text)
                continue;
            // A label's implicit width includes its padding, while the font's measure below covers
            // the characters alone, so the padding comes off before the two are compared.
            const qreal drawn = label->implicitWidth() - label->property("leftPadding").toReal()
                - label->property("rightPadding").toReal();
            const qreal literal
                = QFontMetricsF(label->property("font").value<QFont>()).horizontalAdvance(text);
            // The 5 % leaves room for rounding and text layout: a text measuring 200 px as plain
            // characters passes from 190 to 210 px. Rendered markup loses the width of its tags
            // and falls far outside that. A mismatch returns both widths, so the failed comparison
            // prints them.
            found << (qAbs(drawn - literal) <= literal * 0.05
                    ? QStringLiteral("as written")
                    : QStringLiteral("%1 px wide, %2 as text").arg(drawn).arg(literal));
        }
        // Several labels that all pass collapse into one "as written", which the tests compare
        // with directly. One label that differs adds its own entry to the joined text and makes
        // that comparison fail.
        found.removeDuplicates();
        return found.isEmpty() ? QStringLiteral("not shown") : found.join(QStringLiteral(", "));
    }

    /// How many visible labels of that name show one of `texts`.
    int shownCount(const QString &name, const QStringList &texts) const
    {
        // Kept in a local because items() returns a list by value: begin and end must come from
        // the same one.
        const QList<QQuickItem *> found = items(name);
        return int(std::count_if(found.begin(), found.end(), [&texts](QQuickItem *label) {
            return label->isVisible() && texts.contains(label->property("text").toString());
        }));
    }

    bool drawerOpen() const { return m_app.drawerOpen(); }
    void openDrawer() { QVERIFY(m_app.openDrawer()); }

    // Matches the whole path, not a prefix, and keeps the order of the simulator's events, so
    // first() and last() mean the earliest and the latest request. It reads m_sim only: requests
    // to the simulators that later tests start do not appear here.
    QList<QJsonObject> pageRequests(const QString &path) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http"))) {
            if (event.value(QStringLiteral("path")).toString() == path)
                found << event;
        }
        return found;
    }

    // Declared before m_app, so it is destroyed after it: members go in reverse order, and the
    // window is gone before the site it talks to.
    std::unique_ptr<sim::Simulator> m_sim;
    // A copy of the demo site's first account, taken once the simulator has started. The tests
    // compare logins, titles and the number of cards with it.
    sim::AccountConfig m_account;
    AppWindow m_app;
    // Optional so that it can begin in the middle of the run. As a member it outlives the test
    // that fills it and still covers the tests after that one, when a late reply may bring the
    // warning.
    std::optional<testsupport::ExpectedWarnings> m_afterLargeSite;
    Router &m_router = m_app.router;

private Q_SLOTS:
    // The order matters: the site runs before its address is read, and the settings and the stored
    // sign-in are in place before the window loads the list that depends on them.
    void initTestCase()
    {
        m_sim = std::make_unique<sim::Simulator>(sim::demoScenario());
        // With the stream server off, the camera view opened later fails to play, and that test
        // declares the warning as expected.
        m_sim->setRtspEnabled(false);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_account = m_sim->scenario().accounts.first();
        // Works on a copy of the current settings, so that fields not set here keep their values
        // when the copy is put back.
        Settings settings = Settings::current();
        settings.supportSite = m_sim->supportSiteUrl();
        settings.publicSite = m_sim->supportSiteUrl();
        Settings::setCurrent(settings);
        simfixture::storeSignIn(m_account);
        WebviewEnvironment::initWebview();
        QVERIFY(m_app.load(QStringLiteral("/camerasList")));
    }

    // The window closes first, so that no page is still using the store when it is emptied.
    void cleanupTestCase()
    {
        QVERIFY(m_app.close());
        runTask(KeyValueStore::instance().removeAll());
    }

    void everyCardShowsItsStatus()
    {
        // The waits build on each other: the model must exist before its rows are counted, and the
        // rows must be there before their statuses can settle.
        QTRY_VERIFY(cameras());
        QTRY_COMPARE(cameras()->rowCount(), m_account.cameras.size());
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
        // The cards on screen show what their rows hold.
        const QStringList shown = cardTexts("cardStatus");
        // Without this, an empty list of labels would let the loop below pass having compared
        // nothing.
        QVERIFY(!shown.isEmpty());
        for (const QString &text : shown)
            QVERIFY(statuses().contains(text));
        QVERIFY(statuses().contains(QStringLiteral("Connectée par internet")));
        QVERIFY(statuses().contains(QStringLiteral("Non connectée")));
        // Lets the last status changes finish drawing before the picture is taken.
        QTest::qWait(200);
        m_app.screenshot(QStringLiteral("cameras-list.png"));
    }

    // Internet shares its whole look with wifi. Checking changes the two colours but keeps both
    // icons, while offline changes the colours and both icons.
    void aStatusDrawsInItsColours_data()
    {
        // The colours are compared as text with QColor::name(), which gives "#rrggbb" in lower
        // case, so a row written in upper case would fail.
        QTest::addColumn<CameraStatus>("status");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("small");
        QTest::newRow("wifi") << CameraStatus::Wifi << "#4caf50"
                              << "#e8f5e9"
                              << "videocam_outlined"
                              << "wifi";
        QTest::newRow("internet") << CameraStatus::Internet << "#4caf50"
                                  << "#e8f5e9"
                                  << "videocam_outlined"
                                  << "wifi";
        QTest::newRow("checking") << CameraStatus::Checking << "#9e9e9e"
                                  << "#fafafa"
                                  << "videocam_outlined"
                                  << "wifi";
        QTest::newRow("offline") << CameraStatus::Offline << "#f44336"
                                 << "#ffebee"
                                 << "videocam_off_outlined"
                                 << "sensors";
    }

    void aStatusDrawsInItsColours()
    {
        QFETCH(CameraStatus, status);
        QQmlComponent component(m_app.engine.get());
        // Both parts bind to the row's single status property, so one initial value sets them
        // together. The enum is passed as an int to match that property's type.
        component.setData("import QtQuick\nimport Orvanto\nRow {\n    property int status\n"
                          "    StatusBadge { status: parent.status }\n"
                          "    StatusPill { status: parent.status; text: \"x\" }\n}\n",
            QUrl());
        // The row has no QML parent that would delete it, so the pointer owns it, and its child
        // items go with it.
        std::unique_ptr<QObject> row(
            component.createWithInitialProperties({{"status", int(status)}}));
        QVERIFY2(row, qPrintable(component.errorString()));
        // childItems() follows the order of declaration here: the badge is first, the pill second.
        // The lookups below go by position too, with the pill's first child holding the icon and
        // then the text, so rearranging either component means changing these indexes.
        const QList<QQuickItem *> parts = qobject_cast<QQuickItem *>(row.get())->childItems();
        QQuickItem *badge = parts.at(0);
        QQuickItem *badgeIcon = badge->childItems().at(0);
        QQuickItem *pill = parts.at(1);
        QQuickItem *smallIcon = pill->childItems().at(0)->childItems().at(0);
        QQuickItem *text = pill->childItems().at(0)->childItems().at(1);
        const auto colourOf
            = [](QQuickItem *item) { return item->property("color").value<QColor>().name(); };
        // The tint fills the badge and the pill; the colour draws the icons and the text.
        QTEST(colourOf(badge), "tint");
        QTEST(colourOf(pill), "tint");
        QTEST(colourOf(badgeIcon), "colour");
        QTEST(colourOf(smallIcon), "colour");
        QTEST(colourOf(text), "colour");
        QTEST(badgeIcon->property("name").toString(), "badge");
        QTEST(smallIcon->property("name").toString(), "small");
    }

    void aHoveredButtonIsHighlightedWhereItIs()
    {
        // Without a GPU (Xvfb's OpenGL is llvmpipe) the window draws in software, where Qt 6.4
        // put Material's highlights in the window's corner instead of on their buttons.
        if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
            // The two sides must agree: software drawing where OpenGL is emulated, the GPU
            // otherwise. When the environment variable is set, the backend was chosen from outside
            // and there is nothing to compare.
            QCOMPARE(
                m_app.window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software,
                openGlIsEmulated());
        }
        QQuickItem *button = item(QStringLiteral("wallButton"));
        QVERIFY(button);
        // Rounded outwards to whole pixels, so the button's edges are inside the compared area
        // even when it sits at a fractional position.
        const QRect onButton = button->mapRectToScene(button->boundingRect()).toAlignedRect();
        const QRect corner(0, 0, 44, 44);
        const QImage before = m_app.window->grabWindow();
        QTest::mouseMove(m_app.window, onButton.center());
        // Proves first that a highlight was drawn on the button. If nothing had changed there, an
        // unchanged corner would prove nothing.
        QTRY_VERIFY(m_app.window->grabWindow().copy(onButton) != before.copy(onButton));
        QTest::qWait(400); // the highlight's fade
        QCOMPARE(m_app.window->grabWindow().copy(corner), before.copy(corner));
        // Takes the pointer off the button, so that its highlight does not stay on for the tests
        // and screenshots that follow.
        QTest::mouseMove(m_app.window, {m_app.window->width() / 2, m_app.window->height() / 2});
    }

    // Stands among the slots but is not run as a test: Qt Test takes only slots that return void
    // and have no arguments. It returns the title label itself, which is what the caller clicks,
    // or null when no such card is within reach.
    QQuickItem *visibleCard(const QString &title) const
    {
        for (QQuickItem *label : items(QStringLiteral("cardTitle"))) {
            // isVisible() does not tell whether an item is scrolled out of view, so the label's
            // top left corner is also checked in window coordinates. In a window 600 px high it
            // must lie between 56 and 580 px, both excluded, so that a click lands on the card and
            // not on what lies at the window's edges.
            const QPointF at = label->mapToScene({});
            if (label->isVisible() && label->property("text").toString() == title && at.y() > 56
                && at.y() < m_app.window->height() - 20)
                return label;
        }
        return nullptr;
    }

    void tapOnAReachableCardOpensTheCameraView()
    {
        // This site serves no video: the view warns that its stream failed. It is left at once,
        // before its command connection is up: the leave sequence's commands find none.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^(The stream .* failed: |Socket not initialized)")));
        QObject *list = page()->findChild<QObject *>(QStringLiteral("camerasList"));
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_VERIFY(visibleCard(QStringLiteral("Chantier Est")));
        QTest::qWait(100);
        m_app.screenshot(QStringLiteral("cameras-list-end.png"));
        click(visibleCard(QStringLiteral("Chantier Est")));
        // A tap on this card must open nothing, and there is no event to wait for. The fixed pause
        // gives a wrong navigation time to show before the paths are compared.
        QTest::qWait(200);
        QCOMPARE(m_router.paths(), QStringList({"/camerasList"}));

        // Brings the first card back into reach, since visibleCard() finds nothing for a card that
        // is scrolled away.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        const QString first = m_account.cameras.first().title;
        QTRY_VERIFY(visibleCard(first));
        QTest::qWait(100);
        click(visibleCard(first));
        QTRY_COMPARE(m_router.paths(), QStringList({"/camerasList", "/cameraView"}));
        waitForStack();
        // Searched on the current page, so only once the stack is at rest: the title must be that
        // of the tapped card, not just of some camera.
        QObject *session = page()->findChild<QObject *>(QStringLiteral("session"));
        QVERIFY(session);
        QCOMPARE(session->property("title").toString(), first);
        click(item(QStringLiteral("backButton")));
        QTRY_COMPARE(m_router.paths(), QStringList({"/camerasList"}));
        waitForStack();
    }

    void aPageFromTheDrawerCarriesTheLoginCookie()
    {
        click(item(QStringLiteral("drawerButton")));
        QTRY_VERIFY(drawerOpen());
        // The drawer reads the stored record as it opens, so the login can appear a moment after
        // the drawer does.
        QTRY_COMPARE(
            item(QStringLiteral("profileLogin"))->property("text").toString(), m_account.login);
        QCOMPARE(item(QStringLiteral("avatarLetter"))->property("text").toString(),
            m_account.login.left(1).toUpper());
        QVERIFY(item(QStringLiteral("versionText"))->property("text").toString().contains('+'));
        QTest::qWait(300);
        m_app.screenshot(QStringLiteral("drawer.png"));

        // Empties the log just before the click, so that the request found below can only come
        // from the page opened here.
        m_sim->clearEvents();
        click(item(QStringLiteral("drawer_myInvoices")));
        QTRY_COMPARE(m_router.paths(), QStringList({"/camerasList", "/webview"}));
        QTRY_VERIFY_WITH_TIMEOUT(
            !pageRequests(QStringLiteral("/mon-compte/commandes/")).isEmpty(), 20000);
        const QJsonObject request = pageRequests(QStringLiteral("/mon-compte/commandes/")).first();
        QCOMPARE(request.value(QStringLiteral("cookie")).toObject().value("account").toString(),
            m_account.login);
        // The progress indicator goes away when the page has loaded; a picture taken earlier could
        // show a half drawn page.
        QTRY_VERIFY(!item(QStringLiteral("loadProgress"))->isVisible());
        m_app.screenshot(QStringLiteral("webview-signed-in.png"));

        // Closing the page shows the list with the drawer still open.
        waitForStack();
        // Chromium takes a moment before the window's input reaches the page's header again.
        QTest::qWait(300);
        click(item(QStringLiteral("closeButton")));
        QTRY_COMPARE(m_router.paths(), QStringList({"/camerasList"}));
        waitForStack();
        QTRY_VERIFY(drawerOpen());
    }

    // Choosing the page already on show must only close the drawer: a second list on the stack
    // would show up in the paths.
    void camerasEntryStaysOnTheList()
    {
        openDrawer();
        click(item(QStringLiteral("drawer_camerasList")));
        QTRY_VERIFY(!drawerOpen());
        QCOMPARE(m_router.paths(), QStringList({"/camerasList"}));
    }

    void aWebPageOpenedAgainAtOnceKeepsItsLoginCookie()
    {
        // Closed and opened again faster than the first page's transition out: the first page's
        // cookies go as it closes, not when its transition ends, with the second page's login.
        const QString path = QStringLiteral("/mon-compte/commandes/");
        const QUrl address = m_sim->supportSiteUrl().resolved(QUrl(path));
        // Gives the login in the latest request's cookie. It is empty when no request has come and
        // also when the request had no such cookie, so neither can be mistaken for the account's
        // login.
        const auto sentLogin = [&] {
            const QList<QJsonObject> requests = pageRequests(path);
            return requests.isEmpty() ? QString()
                                      : requests.last()
                                            .value(QStringLiteral("cookie"))
                                            .toObject()
                                            .value(QStringLiteral("account"))
                                            .toString();
        };
        m_sim->clearEvents();
        m_router.open(QStringLiteral("/webview"), address);
        QTRY_VERIFY_WITH_TIMEOUT(!pageRequests(path).isEmpty(), 20000);
        // Nothing waits between this close and the next open: a wait here would let the first
        // page's transition end, and the case under test would not arise.
        m_router.close();
        m_router.open(QStringLiteral("/webview"), address);
        QTRY_COMPARE_WITH_TIMEOUT(sentLogin(), m_account.login, 20000);
        // The first page is gone now; the second one still holds its login.
        waitForStack();
        // With the log emptied and the first page gone, whatever arrives next comes from the
        // second page and shows the cookies it holds at that time.
        m_sim->clearEvents();
        QMetaObject::invokeMethod(item(QStringLiteral("webView")), "reload");
        QTRY_VERIFY_WITH_TIMEOUT(!pageRequests(path).isEmpty(), 20000);
        QCOMPARE(sentLogin(), m_account.login);
        m_router.close();
        QTRY_COMPARE(m_router.paths(), QStringList({"/camerasList"}));
        waitForStack();
    }

    void signOutGoesToWelcomeAndLeavesNoCookie()
    {
        waitForStack();
        openDrawer();
        click(item(QStringLiteral("drawerLogout")));
        QTRY_COMPARE(m_router.paths(), QStringList({"/"}));
        // Retried because the record may go a little after the welcome page appears. Each try runs
        // a new read of the store.
        QTRY_VERIFY(!runTask(KeyValueStore::instance().read(QStringLiteral("helpdeskCredentials")))
                         .has_value());
        // A page opened now carries no cookie.
        m_sim->clearEvents();
        m_router.open(QStringLiteral("/webview"),
            QUrl(m_sim->supportSiteUrl().toString() + QStringLiteral("/contact/")));
        QTRY_VERIFY_WITH_TIMEOUT(!pageRequests(QStringLiteral("/contact/")).isEmpty(), 20000);
        // Looks at whether a cookie was there at all, not only at the login, so a cookie left with
        // an empty or different value would fail too.
        QCOMPARE(pageRequests(QStringLiteral("/contact/"))
                     .first()
                     .value(QStringLiteral("cookie"))
                     .toObject()
                     .value(QStringLiteral("present"))
                     .toBool(),
            false);
        // Back to the welcome page alone, the base on which the tests below open their own lists.
        m_router.close();
    }

    void aThousandCameraSiteKeepsOnlyTheCardsOnScreen()
    {
        // This site goes with the test while its cards' checks may still be under way. On a
        // loaded machine Qt then reports, from inside its network code, a reply it failed twice;
        // the checks' own failures stay silent, as a list left behind should.
        m_afterLargeSite.emplace(QRegularExpression(QStringLiteral(
            "^QNetworkReplyImplPrivate::error: Internal problem, this method must only be called "
            "once\\.$")));
        // Local to this test, so the site stops when the function returns, while m_sim keeps
        // running beside it.
        sim::Simulator large(sim::largeSiteScenario(1000));
        large.setRtspEnabled(false);
        QString error;
        QVERIFY2(large.start(&error), qPrintable(error));
        Settings settings = Settings::current();
        settings.supportSite = large.supportSiteUrl();
        Settings::setCurrent(settings);
        // Replaces the sign-in that the sign-out removed; the list opened below loads its cameras
        // for this account.
        simfixture::storeSignIn(large.scenario().accounts.first());
        waitForStack();
        m_router.open(QStringLiteral("/camerasList"));
        waitForStack();

        QQuickItem *list = item(QStringLiteral("camerasList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 1000, 30000);
        // The middle of the list, with its cards' checks under way or done.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 500), Q_ARG(int, 1));
        const auto *model
            = m_app.currentPage()->findChild<CamerasListModel *>(QStringLiteral("camerasModel"));
        // Keeps the text as first read instead of a fixed wording; the wait below ends as soon as
        // the row shows something else.
        const QString checking
            = model->data(model->index(500), CamerasListModel::StatusTextRole).toString();
        QElapsedTimer checked;
        checked.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            model->data(model->index(500), CamerasListModel::StatusTextRole).toString() != checking,
            20000);
        qInfo() << "the middle card's checks ended after" << checked.elapsed() << "ms";
        QTest::qWait(500);
        m_app.screenshot(QStringLiteral("cameras-list-1000.png"));
        // Cards are recycled: a screenful exists, not a thousand.
        const auto *content = list->property("contentItem").value<QQuickItem *>();
        // The list view's cards are children of its content item, so their number shows how many
        // exist at once. Sixty leaves room for a screenful and the spare cards around it, far
        // below the thousand rows of the model.
        QVERIFY2(content->childItems().size() < 60,
            qPrintable(QString::number(content->childItems().size())));
        runTask(KeyValueStore::instance().removeAll());
        // The list has to be gone before the wait below, which is about the checks it leaves
        // behind. That wait stays inside the test because the site is destroyed on return.
        m_router.close();
        // Every check the list started ends once it is gone: none waits forever on its site.
        QTRY_COMPARE_WITH_TIMEOUT(runningDetachedTasks(), 0, 60000);
    }

    void anEmptySiteShowsNoCardAndNoMessage()
    {
        // The offline copy's cards may still be in the making when the empty answer replaces
        // them: Qt 6.4's ListView then warns that it cancels a card no longer in the model.
        const testsupport::ExpectedWarnings cancelled(
            QRegularExpression(QStringLiteral("^DelegateModel::cancel: index out range")));
        // An account whose site lists no camera at all.
        sim::Simulator empty(
            simfixture::scenarioOf(simfixture::threeServerAccount(93, QStringLiteral("nocamera"))));
        empty.setRtspEnabled(false);
        QString error;
        QVERIFY2(empty.start(&error), qPrintable(error));
        Settings settings = Settings::current();
        settings.supportSite = empty.supportSiteUrl();
        Settings::setCurrent(settings);
        simfixture::storeSignIn(empty.scenario().accounts.first());
        waitForStack();
        m_router.open(QStringLiteral("/camerasList"));
        waitForStack();

        const auto *model
            = m_app.currentPage()->findChild<CamerasListModel *>(QStringLiteral("camerasModel"));
        QTRY_VERIFY_WITH_TIMEOUT(std::ranges::any_of(empty.events(QStringLiteral("http")),
                                     [](const QJsonObject &event) {
                                         return event.value(QStringLiteral("query"))
                                             .toString()
                                             .contains(QStringLiteral("get-cameras-config"));
                                     }),
            10000);
        QTRY_COMPARE(model->property("phase").toString(), QStringLiteral("list"));
        QTRY_COMPARE(model->rowCount(), 0);
        QTest::qWait(500);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(item(QStringLiteral("camerasList"))->property("count").toInt(), 0);
        // Under the bar the page is blank: no card, no message, no indicator.
        const QImage shot = m_app.window->grabWindow();
        const QRect body(0, 64, shot.width(), shot.height() - 64);
        int marked = 0;
        for (int y = body.top(); y <= body.bottom(); ++y)
            for (int x = body.left(); x <= body.right(); ++x)
                marked += shot.pixel(x, y) == QColor(0xFAFAFA).rgb() ? 0 : 1;
        QCOMPARE(marked, 0);
        m_app.screenshot(QStringLiteral("cameras-list-empty.png"));
        runTask(KeyValueStore::instance().removeAll());
        m_router.close();
        waitForStack();
    }

    void markupInTitlesAndLoginShowsAsWritten()
    {
        // Titles and a login from a hostile site: a picture's address that a renderer of markup
        // would fetch, a link, bold letters.
        HostileHttpServer hostile;
        // Must listen before the titles are built, since they carry its address.
        QVERIFY(hostile.listen());
        // arg() returns a new string and leaves this one as it is, so the same pattern serves for
        // the login and for a title.
        const QString picture = QStringLiteral("<img src=\"%1\">");
        sim::Scenario scenario = simfixture::threeServerSite(97, QStringLiteral("markup"));
        // A reference into the scenario: the changes below reach the simulator only because it is
        // built from the scenario after them.
        sim::AccountConfig &account = scenario.accounts.first();
        // The wall streams without asking a server its model, which a P7304 needs.
        account.servers.first().productNumber = QStringLiteral("P7214");
        account.login = picture.arg(hostile.url(QStringLiteral("/login.png")).toString())
            + QStringLiteral("Léa");
        const QStringList titles{picture.arg(hostile.url(QStringLiteral("/a.png")).toString())
                + QStringLiteral("Parking"),
            QStringLiteral("<a href=\"%1\">Quai</a>").arg(hostile.url().toString()),
            QStringLiteral("<b>Entrée</b>")};
        // Renames the account's first cameras in place, so the account needs at least as many
        // cameras as there are titles here, three.
        for (int i = 0; i < titles.size(); ++i)
            account.cameras[i].title = titles.at(i);
        // Streams stay enabled, unlike in the other simulators of this class, because this test
        // puts the cameras on the wall.
        sim::Simulator site(scenario);
        QString error;
        QVERIFY2(site.start(&error), qPrintable(error));
        Settings settings = Settings::current();
        settings.supportSite = site.supportSiteUrl();
        Settings::setCurrent(settings);
        simfixture::storeSignIn(account);
        waitForStack();
        m_router.open(QStringLiteral("/camerasList"));
        waitForStack();

        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("cardTitle"), titles), 3, 20000);
        openDrawer();
        // The drawer reads the stored record as it opens.
        QTRY_COMPARE(
            item(QStringLiteral("avatarLetter"))->property("text").toString(), QStringLiteral("<"));
        // Measured while the drawer is open, since howShown() skips labels that are not visible.
        // The result is compared further down, once any fetch has had time to happen.
        const QString login = howShown(QStringLiteral("profileLogin"), account.login);
        click(item(QStringLiteral("drawer_camerasList")));
        QTRY_VERIFY(!drawerOpen());
        // Every camera answers: all three come on the wall.
        click(item(QStringLiteral("wallButton")));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(QStringLiteral("tileTitle"), titles), 3, 20000);
        // A fetch would have come by now: the renderer asks for a picture as it lays out its text.
        QTest::qWait(1000);
        // Counts connections of any kind, so following the link's address would fail the test just
        // as fetching a picture would.
        QCOMPARE(hostile.connections(), 0);

        QCOMPARE(login, QStringLiteral("as written"));
        for (const QString &title : titles)
            QCOMPARE(howShown(QStringLiteral("tileTitle"), title), QStringLiteral("as written"));
        // The same button leaves the wall again, and the cards must be back on screen before their
        // titles can be measured.
        click(item(QStringLiteral("wallButton")));
        QTRY_COMPARE(shownCount(QStringLiteral("cardTitle"), titles), 3);
        for (const QString &title : titles)
            QCOMPARE(howShown(QStringLiteral("cardTitle"), title), QStringLiteral("as written"));
        runTask(KeyValueStore::instance().removeAll());
        m_router.close();
        waitForStack();
        // Waits while the site and the hostile server still exist: both are locals and go when the
        // test returns.
        QTRY_COMPARE_WITH_TIMEOUT(runningDetachedTasks(), 0, 60000);
    }
};

// Supplies the program's main for this class. The include after it brings in the code moc
// generates, needed here because a class with Q_OBJECT is defined in a source file and not in a
// header.
ORVANTO_GUI_TEST_MAIN(TestCamerasListScreen)
#include "tst_cameras_list_screen.moc"
