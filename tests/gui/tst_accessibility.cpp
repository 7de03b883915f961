// Every screen of the client against the simulator's demo site, as a screen reader and a keyboard
// meet it: each control named in the accessibility tree, Tab and Shift+Tab through its controls in
// reading order, and a motion button held with Space as the pointer holds it.
#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "view_model/camera_view_session.h"

#include "support/gui_test_main.h"
#include "support/signed_in_app.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

// Qt Quick's controls fill in their roles and names only once the platform's accessibility is on,
// which on Linux is when a screen reader is there, or always with this, read as the application
// starts.
static const bool s_accessibilityOn = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

/// The roles a user acts on: each needs a name.
static bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ListItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

/// The interactive elements shown under `node` that have no name, each as its role and object.
static void collectNameless(QAccessibleInterface *node, QStringList &nameless)
{
    if (!node || node->state().invisible)
        return;
    // Qt Quick 6.4 never names a password field: its description says what it is.
    const QString name
        = node->text(node->state().passwordEdit ? QAccessible::Description : QAccessible::Name);
    if (isInteractive(node->role()) && name.trimmed().isEmpty()) {
        QObject *object = node->object();
        nameless << QStringLiteral("%1 %2 \"%3\"")
                        .arg(int(node->role()))
                        .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                    : QString(),
                            object ? object->objectName() + QLatin1Char('/')
                                    + (object->parent() ? object->parent()->objectName()
                                                        : QString())
                                   : QString());
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectNameless(node->child(i), nameless);
}

class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    QQuickItem *item(const QString &name) const { return m_app.item(name); }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        m_app.click(target);
    }

    /// Tabs until the control named `name` has the keyboard; false when Tab never reaches it.
    bool tabTo(const QString &name) const
    {
        for (int step = 0; step < 80 && focusName() != name; ++step)
            QTest::keyClick(m_app.window, Qt::Key_Tab);
        return focusName() == name;
    }

    /// Waits until the side sheet `name` stands open, its slide over.
    bool sheetStandsOpen(const QString &name) const
    {
        QQuickItem *sheet = AppWindow::find(item(name), QStringLiteral("sheet"));
        return QTest::qWaitFor([&] {
            return qFuzzyCompare(sheet->mapToScene(QPointF(sheet->width() + 5, 0)).x(),
                qreal(m_app.window->width()));
        });
    }

    /// Keys go to the window's focused item only while the window is active.
    void activate()
    {
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());
    }

    /// What a screen reader says of the control that has the keyboard.
    QString focusName() const
    {
        QQuickItem *focused = m_app.window->activeFocusItem();
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(focused);
        if (!focused)
            return QStringLiteral("(nothing)");
        if (node && node->state().passwordEdit)
            return node->text(QAccessible::Description);
        return node
            ? node->text(QAccessible::Name)
            : QStringLiteral("(%1 %2)").arg(
                QString::fromLatin1(focused->metaObject()->className()), focused->objectName());
    }

    /// The names of the controls Tab (or Shift+Tab) goes through, once round, from the one it
    /// reaches first.
    QStringList tabRound(bool forward) const
    {
        QStringList names;
        QQuickItem *first = nullptr;
        for (int step = 0; step < 80; ++step) {
            QTest::keyClick(
                m_app.window, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QQuickItem *focused = m_app.window->activeFocusItem();
            if (focused && focused == first)
                break;
            if (!first)
                first = focused;
            names << focusName();
        }
        return names;
    }

    /// The screen on display: no interactive element without a name, and Tab going once through
    /// `order`, Shift+Tab through it backwards.
    void checkScreen(const char *screen, const QStringList &order)
    {
        QStringList nameless;
        collectNameless(QAccessible::queryAccessibleInterface(m_app.window), nameless);
        QVERIFY2(nameless.isEmpty(),
            qPrintable(QStringLiteral("%1: no name: %2")
                           .arg(QLatin1String(screen), nameless.join(QStringLiteral(", ")))));

        QStringList forward = tabRound(true);
        // The round starts where the focus was; it is compared from the first control.
        const int start = forward.indexOf(order.first());
        QVERIFY2(start >= 0,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(screen), forward.join('|'))));
        forward = forward.mid(start) + forward.mid(0, start);
        QVERIFY2(forward == order,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(screen), forward.join('|'))));

        // From the first control, Shift+Tab goes round the other way.
        QStringList backward = tabRound(false);
        const QStringList reversed(order.rbegin(), order.rend());
        const int from = backward.indexOf(reversed.first());
        QVERIFY(from >= 0);
        backward = backward.mid(from) + backward.mid(0, from);
        QVERIFY2(backward == reversed,
            qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(screen), backward.join('|'))));
    }

    SignedInApp m_app;
    std::unique_ptr<sim::Simulator> &m_sim = m_app.sim;
    Router &m_router = m_app.router;

private Q_SLOTS:
    void initTestCase()
    {
        // On once the accessibility bus is there: the session starts it as a desktop does.
        QVERIFY(s_accessibilityOn);
        QVERIFY(QDBusConnection::sessionBus()
                    .interface()
                    ->startService(QStringLiteral("org.a11y.Bus"))
                    .isValid());
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        QString error;
        QVERIFY2(m_app.startSite(sim::demoScenario(), &error), qPrintable(error));
    }

    void cleanupTestCase() { QVERIFY(m_app.closeAndSignOut()); }

    void theWelcomeScreens()
    {
        simfixture::useSite(m_sim->supportSiteUrl(), m_sim->scenario());
        QVERIFY(m_app.load(QStringLiteral("/")));
        activate();
        checkScreen("welcome", {QStringLiteral("Se connecter")});

        click(QStringLiteral("signinButton"));
        QTRY_VERIFY(item(QStringLiteral("identifier")) && !m_app.busy());
        checkScreen("sign-in",
            {QStringLiteral("Identifiant / Email"), QStringLiteral("Mot de passe"),
                QStringLiteral("Afficher le mot de passe"), QStringLiteral("Mot de passe oublié ?"),
                QStringLiteral("Se connecter")});
        QVERIFY(m_app.close());
    }

    void theCamerasListAndTheDrawer()
    {
        QVERIFY(m_app.signIn());
        activate();
        QTRY_VERIFY(item(QStringLiteral("camerasList"))->isVisible());
        // The list is one stop: the focus goes to its current card, the arrows to the next.
        checkScreen("cameras list",
            {QStringLiteral("Menu"), QStringLiteral("Mur d'images"),
                QStringLiteral("Parking Nord")});
        QVERIFY(tabTo(QStringLiteral("Parking Nord")));
        QTest::keyClick(m_app.window, Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("Quai de chargement"));

        QVERIFY(m_app.openDrawer());
        checkScreen("drawer",
            {QStringLiteral("Mes caméras"), QStringLiteral("Prise en main"),
                QStringLiteral("Nous contacter"), QStringLiteral("Commander"),
                QStringLiteral("Rendez-vous"), QStringLiteral("Aide client"),
                QStringLiteral("Mes factures"), QStringLiteral("Mentions légales"),
                QStringLiteral("Se déconnecter")});
        QTest::keyClick(m_app.window, Qt::Key_Escape);
        QTRY_VERIFY(!m_app.drawerOpen());
    }

    void theCameraViewAndItsSheets()
    {
        // A Vorel: zoom, pan and tilt, light, presets, two relays.
        QVERIFY(m_app.openCameraView(QStringLiteral("Atelier A")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.session()->player()->property("playing").toBool(), 20000);
        activate();
        checkScreen("camera view",
            {QStringLiteral("Menu"), QStringLiteral("Enregistrer une photo"),
                QStringLiteral("Enregistrer une vidéo"), QStringLiteral("Zoom avant"),
                QStringLiteral("Zoom arrière"), QStringLiteral("Haut"), QStringLiteral("Gauche"),
                QStringLiteral("Droite"), QStringLiteral("Bas"), QStringLiteral("Réglages"),
                QStringLiteral("Lumière"), QStringLiteral("Pré positions"),
                QStringLiteral("Retour")});
        m_app.screenshot(QStringLiteral("camera-view-focus.png"));

        // Space on the gear opens the settings sheet, which takes the keyboard.
        QVERIFY(tabTo(QStringLiteral("Réglages")));
        QTest::keyClick(m_app.window, Qt::Key_Space);
        QTRY_COMPARE(focusName(), QStringLiteral("Fermer"));
        QVERIFY(sheetStandsOpen(QStringLiteral("settingModal")));
        for (const char *section : {"videoSectionHeader", "otherSectionHeader"})
            click(QString::fromLatin1(section));
        QTRY_VERIFY(item(QStringLiteral("restartButton"))->isVisible());
        checkScreen("settings sheet",
            {QStringLiteral("Fermer"), QStringLiteral("Réglages vidéo & audio"),
                QStringLiteral("Son"), QStringLiteral("Plein écran"),
                QStringLiteral("Qualité vidéo"), QStringLiteral("Autres actions"),
                QStringLiteral("Action 1"), QStringLiteral("Action 2"),
                QStringLiteral("Redémarrer la caméra")});
        // Its restart button asks first, in a dialog that takes the keyboard.
        QVERIFY(tabTo(QStringLiteral("Redémarrer la caméra")));
        QTest::keyClick(m_app.window, Qt::Key_Space);
        auto *dialog = m_app.currentPage()->findChild<QObject *>(QStringLiteral("restartDialog"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        checkScreen("restart dialog", {QStringLiteral("Annuler"), QStringLiteral("Redémarrer")});
        QVERIFY(tabTo(QStringLiteral("Annuler")));
        QTest::keyClick(m_app.window, Qt::Key_Space);
        QTRY_VERIFY(!dialog->property("visible").toBool());

        click(QStringLiteral("presets"));
        QTRY_COMPARE(focusName(), QStringLiteral("Fermer"));
        QVERIFY(sheetStandsOpen(QStringLiteral("presetModal")));
        QStringList presets{QStringLiteral("Fermer")};
        for (int preset = 1; preset <= 7; ++preset)
            presets << QStringLiteral("Enregistrer la position %1").arg(preset)
                    << QStringLiteral("Charger la position %1").arg(preset);
        checkScreen("presets sheet", presets);
        QTest::keyClick(m_app.window, Qt::Key_Escape);
        // Closed, it gives the keyboard back to where it was: the gear, since the settings sheet
        // gave it back there and a click takes no focus.
        QTRY_COMPARE(focusName(), QStringLiteral("Réglages"));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void theWall()
    {
        click(QStringLiteral("wallButton"));
        QTRY_VERIFY(item(QStringLiteral("cameraWall")));
        QStringList order{QStringLiteral("Menu"), QStringLiteral("Disposition"),
            QStringLiteral("Liste des caméras")};
        // The demo site's answering cameras, in the list's order.
        for (const char *title : {"Parking Nord", "Quai de chargement", "Entrée principale",
                 "Atelier A", "Atelier B", "Cour intérieure", "Hangar", "Portail", "Bassin",
                 "Accueil", "Serre", "Dépôt distant"})
            order << QString::fromUtf8(title);
        QTRY_COMPARE(m_app.items(QStringLiteral("wallTile")).size(), order.size() - 3);
        checkScreen("wall", order);
        click(QStringLiteral("wallButton"));
        QTRY_VERIFY(item(QStringLiteral("camerasList"))->isVisible());
    }

    void aHeldSpaceOnAPadButtonIsAHold_data()
    {
        QTest::addColumn<bool>("tabAway");
        QTest::newRow("released") << false;
        QTest::newRow("focus moved on") << true;
    }

    void aHeldSpaceOnAPadButtonIsAHold()
    {
        QFETCH(bool, tabAway);
        // A camera whose moves run until their stop command.
        const QString title = QStringLiteral("Atelier A");
        if (!m_app.window)
            QVERIFY(m_app.signIn());
        QVERIFY(m_app.openCameraView(title));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.session()->player()->property("playing").toBool(), 20000);
        activate();
        QVERIFY(tabTo(QStringLiteral("Droite")));
        m_sim->clearEvents();

        const auto space = [this](QEvent::Type type, bool autoRepeat) {
            QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
            QCoreApplication::sendEvent(m_app.window, &event);
        };
        space(QEvent::KeyPress, false);
        // The keyboard's own repeats, as X sends them: release and press pairs marked repeated.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            space(QEvent::KeyRelease, true);
            space(QEvent::KeyPress, true);
        }
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("panRight")));
        if (tabAway)
            QTest::keyClick(m_app.window, Qt::Key_Tab);
        else
            space(QEvent::KeyRelease, false);
        // One move, held until its stop; the repeats added nothing.
        QTRY_VERIFY2(m_app.commands(title).lastIndexOf(QStringLiteral("stopCommandLoop"))
                > m_app.commands(title).lastIndexOf(QStringLiteral("panRight")),
            qPrintable(m_app.commands(title).join(' ')));
        QCOMPARE(m_app.commands(title).count(QStringLiteral("panRight")), 1);
        if (tabAway)
            space(QEvent::KeyRelease, false);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }
};

ORVANTO_GUI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
