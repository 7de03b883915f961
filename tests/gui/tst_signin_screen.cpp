/*
 * Clicks and types through the welcome and sign-in screens in a real window, while a simulator
 * answers as the support site. The simulator has to start first, because its address goes into the
 * settings before the application loads. Before each test the faults are cleared, the sign-in page
 * is opened from the welcome page and the event log is emptied, in that order, so that a test
 * counts only its own requests. The tests then compare what the page shows, the router's paths and
 * the simulator's log.
 */
#include "app_setup.h"
#include "foreign_types.h"
#include "sim/generated_sites.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "support/gui_test_main.h"
#include "view_model/router.h"
#include "view_model/state_container.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

Q_DECLARE_METATYPE(sim::Fault)

namespace {
const QString kLogin = QStringLiteral("demo");
const QString kPassword = QStringLiteral("demo-orvanto");
} // namespace

/// Drives the real welcome and sign-in screens against the simulator's support site.
class TestSigninScreen : public QObject
{
    Q_OBJECT

private:
    // Looked up on each call, because currentItem changes with navigation: a pointer kept across a
    // route change would still mean the former page.
    QQuickItem *page() const
    {
        auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        return pages->property("currentItem").value<QQuickItem *>();
    }

    QQuickItem *item(const QString &name) const
    {
        auto *found = page()->findChild<QQuickItem *>(name);
        if (!found)
            qWarning() << "No item named" << name << "on" << page()->property("route");
        return found;
    }

    // Both inputs hold a text item named "field", so the search starts at the named input and not
    // at the page.
    QQuickItem *field(const QString &input) const
    {
        return item(input)->findChild<QQuickItem *>(QStringLiteral("field"));
    }

    // A hidden label gives an empty string whatever text it still holds, so comparing with
    // QString() means that no error shows.
    QString errorOf(const QString &input) const
    {
        auto *label = item(input)->findChild<QQuickItem *>(QStringLiteral("error"));
        return label->isVisible() ? label->property("text").toString() : QString();
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        // mouseClick() takes window coordinates, while an item's own start at its corner: an item
        // of 100 x 40 whose corner is at (10, 20) in the scene is clicked at (60, 40).
        const QPointF centre
            = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Replaces the field's text by real key presses. Keys are sent to the window, which hands them
    // to the focused item, hence the click and the wait for focus before the first one. toLatin1()
    // limits the text to Latin-1 characters.
    void type(const QString &input, const QString &text)
    {
        QQuickItem *target = field(input);
        target->setProperty("text", QString());
        click(target);
        QTRY_VERIFY(target->hasActiveFocus());
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
    }

    QString snackBarText() const
    {
        auto *bar = page()->findChild<QQuickItem *>(QStringLiteral("snackBar"));
        return bar && bar->isVisible() ? bar->property("text").toString() : QString();
    }

    // A valid form makes two requests that match, one for a nonce and one for the sign-in itself,
    // so a single submission counts as 2.
    int signInRequests() const
    {
        int count = 0;
        for (const QJsonObject &event : m_sim->events()) {
            if (event.value(QStringLiteral("query"))
                    .toString()
                    .contains(QStringLiteral("api-orvantoplus")))
                ++count;
        }
        return count;
    }

    // Writes to the temporary directory when the variable is unset. The result of save() is not
    // checked, so a picture that can't be written fails no test.
    void screenshot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ORVANTO_TEST_OUTPUT", QDir::tempPath());
        m_window->grabWindow().save(dir + QLatin1Char('/') + name);
    }

    /// Sends a well-formed form that the site refuses, and waits for its answer: whatever a form
    /// refused on the screen would have sent is in the simulator's log by then.
    void sendAValidForm()
    {
        // Six characters are the shortest password that the form lets through, and these differ
        // from kPassword: the request goes out and the site refuses it.
        type(QStringLiteral("identifier"), kLogin);
        type(QStringLiteral("password"), QStringLiteral("abcdef"));
        click(item(QStringLiteral("submit")));
        QTRY_COMPARE(snackBarText(), QStringLiteral("Les identifiants ne sont pas valides"));
    }

    // Reaches the sign-in page by its button. After each route change it waits until the page
    // stack is no longer busy, since a click during a transition could miss an item that is still
    // moving.
    void openSignin()
    {
        m_router.go(QStringLiteral("/"));
        auto *stack = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        QTRY_COMPARE(page()->property("route").toString(), QStringLiteral("/"));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTest::qWait(50);
        click(item(QStringLiteral("signinButton")));
        QTRY_COMPARE(page()->property("route").toString(), QStringLiteral("/signin"));
        auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        QTRY_VERIFY(!pages->property("busy").toBool());
    }

    std::unique_ptr<sim::Simulator> m_sim;
    RouteObserver m_observer;
    // Keeps to the observer's address, so m_observer is declared before it: built earlier and
    // destroyed later.
    Router m_router{&m_observer};
    StateContainer m_state;
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_sim = std::make_unique<sim::Simulator>(sim::demoScenario());
        m_sim->setRtspEnabled(false);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        // Changes the support site alone and keeps the other settings. The address is read once
        // the simulator has started.
        Settings settings = Settings::current();
        settings.supportSite = m_sim->supportSiteUrl();
        Settings::setCurrent(settings);

        registerAppSingletons(&m_router, &m_state);
        registerFonts();
        m_engine = new QQmlApplicationEngine(this);
        QVERIFY(MyApp(QStringLiteral("/"), &m_router).load(*m_engine));
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        m_window->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QTest::qWait(200);
        screenshot(QStringLiteral("welcome-screen.png"));
    }

    void init()
    {
        m_sim->clearFaults();
        openSignin();
        // Emptied after the page has opened, so that requests made on the way there don't add to
        // signInRequests().
        m_sim->clearEvents();
    }

    void emptyFieldsShowBothMessagesAndSendNothing()
    {
        click(item(QStringLiteral("submit")));
        QTRY_COMPARE(
            errorOf(QStringLiteral("identifier")), QStringLiteral("Veuillez entrer votre email"));
        QCOMPARE(errorOf(QStringLiteral("password")), QStringLiteral("Please enter your password"));
        screenshot(QStringLiteral("signin-screen-errors.png"));
        // Waiting a while would not prove that nothing was sent. A valid form follows instead:
        // once its answer shows, the log must hold its 2 requests alone, and any sent for the
        // empty form would raise the count.
        sendAValidForm();
        QCOMPARE(signInRequests(), 2);
    }

    void passwordLength_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::newRow("5 characters")
            << QStringLiteral("abcde") << QStringLiteral("Password must be at least 6 characters")
            << false;
        QTest::newRow("6 characters") << QStringLiteral("abcdef") << QString() << true;
    }

    void passwordLength()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        type(QStringLiteral("identifier"), kLogin);
        type(QStringLiteral("password"), password);
        click(item(QStringLiteral("submit")));
        QTRY_COMPARE(errorOf(QStringLiteral("password")), message);
        QCOMPARE(errorOf(QStringLiteral("identifier")), QString());
        // In the valid row the expected error is empty, so the checks above can pass at once; the
        // site's answer is what shows that the form went out. The refused row needs
        // sendAValidForm() to give the log a known end.
        if (sent)
            QTRY_COMPARE(snackBarText(), QStringLiteral("Les identifiants ne sont pas valides"));
        else
            sendAValidForm();
        // One nonce and one sign-in request: those of the form that was valid.
        QCOMPARE(signInRequests(), 2);
    }

    void failureShowsItsMessage_data()
    {
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Only this row has a wrong password. The other two use the right one, so that their
        // failure comes from the fault alone.
        QTest::newRow("refusal") << sim::Fault() << QStringLiteral("wrong-password")
                                 << QStringLiteral("Les identifiants ne sont pas valides");
        QTest::newRow("site down") << sim::Fault::refuseConnections() << kPassword
                                   << QStringLiteral("Connexion internet introuvable");
        QTest::newRow("malformed answer") << sim::Fault::malformedBody(QStringLiteral("login"))
                                          << kPassword << QStringLiteral("Login failed: ");
    }

    void failureShowsItsMessage()
    {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, password);
        QFETCH(QString, message);
        m_sim->setSupportSiteFault(fault);
        type(QStringLiteral("identifier"), kLogin);
        type(QStringLiteral("password"), password);
        click(item(QStringLiteral("submit")));
        // Compared by its start, because the row for a malformed answer gives just the beginning
        // of the message.
        QTRY_VERIFY_WITH_TIMEOUT(snackBarText().startsWith(message), 5000);
        QVERIFY(!snackBarText().contains(password));
        QCOMPARE(page()->property("route").toString(), QStringLiteral("/signin"));
        QCOMPARE(field(QStringLiteral("password"))->property("text").toString(), password);
        screenshot(QStringLiteral("signin-screen-failure.png"));
    }

    void passwordEyeShowsAndHides()
    {
        QQuickItem *password = field(QStringLiteral("password"));
        // The first mode is remembered, so the second click must bring back exactly the same way
        // of hiding and not just any mode other than 0.
        const auto hidden = password->property("echoMode");
        QVERIFY(hidden.toInt() != 0); // TextInput.Normal is 0
        QQuickItem *eye
            = item(QStringLiteral("password"))->findChild<QQuickItem *>(QStringLiteral("eye"));
        click(eye);
        QTRY_COMPARE(password->property("echoMode").toInt(), 0);
        click(eye);
        QTRY_COMPARE(password->property("echoMode"), hidden);
        QQuickItem *identifierEye
            = item(QStringLiteral("identifier"))->findChild<QQuickItem *>(QStringLiteral("eye"));
        QVERIFY(!identifierEye->isVisible());
    }

    void forgottenPasswordKeepsTheTypedTexts()
    {
        type(QStringLiteral("identifier"), QStringLiteral("someone@example.test"));
        type(QStringLiteral("password"), QStringLiteral("half-typed"));
        click(item(QStringLiteral("passwordForgot")));
        QTRY_COMPARE(page()->property("route").toString(), QStringLiteral("/webview"));
        QUrl expected = m_sim->supportSiteUrl();
        expected.setPath(QStringLiteral("/iump-reset-password/"));
        QCOMPARE(page()->property("argument").toUrl(), expected);
        m_router.close();
        QTRY_COMPARE(page()->property("route").toString(), QStringLiteral("/signin"));
        QCOMPARE(field(QStringLiteral("identifier"))->property("text").toString(),
            QStringLiteral("someone@example.test"));
        QCOMPARE(field(QStringLiteral("password"))->property("text").toString(),
            QStringLiteral("half-typed"));
    }

    // Return is pressed in the password field and the button is never clicked, so the error that
    // appears shows that the key submitted the form.
    void enterSubmitsAndTabMovesOn()
    {
        type(QStringLiteral("identifier"), QStringLiteral("   "));
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY(field(QStringLiteral("password"))->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Return);
        // Spaces only pass the identifier's check; the empty password does not.
        QTRY_COMPARE(
            errorOf(QStringLiteral("password")), QStringLiteral("Please enter your password"));
        QCOMPARE(errorOf(QStringLiteral("identifier")), QString());
    }

    void successLeavesOnlyTheCamerasList()
    {
        type(QStringLiteral("identifier"), kLogin);
        type(QStringLiteral("password"), kPassword);
        screenshot(QStringLiteral("signin-screen.png"));
        click(item(QStringLiteral("submit")));
        // The whole list is compared: neither the welcome nor the sign-in route may remain to go
        // back to. The depth of 1 below checks the same of the pages themselves.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_router.paths(), QStringList{QStringLiteral("/camerasList")}, 5000);
        auto *pages = m_window->findChild<QQuickItem *>(QStringLiteral("pages"));
        QTRY_COMPARE(pages->property("depth").toInt(), 1);
    }
};

ORVANTO_GUI_TEST_MAIN(TestSigninScreen)

#include "tst_signin_screen.moc"
