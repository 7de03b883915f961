// The camera view's two side sheets against the simulator's demo site: the settings sheet with its
// sections, toggles, relays and restart dialog, its open state carried to the next camera view,
// and the presets sheet with its cards; screenshots of each.
#include "sim/generated_sites.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "view_model/camera_view_model.h"
#include "view_model/camera_view_session.h"
#include "view_model/cameras_list_model.h"

#include "support/gui_test_main.h"
#include "support/signed_in_app.h"

class TestSideSheets : public QObject
{
    Q_OBJECT

private:
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        return AppWindow::find(root, name);
    }

    QQuickItem *page() const { return m_app.currentPage(); }
    /// An item of the camera view, or of a dialog over it.
    QQuickItem *item(const QString &name) const
    {
        QQuickItem *found = find(page(), name);
        return found ? found : find(m_app.window->contentItem(), name);
    }
    QQuickItem *settingsSheet() const { return find(item("settingModal"), "sheet"); }
    QQuickItem *presetsSheet() const { return find(item("presetModal"), "sheet"); }
    QObject *settings() const
    {
        return page()->findChild<QObject *>(QStringLiteral("settingsController"));
    }
    QObject *restartDialog() const
    {
        return page()->findChild<QObject *>(QStringLiteral("restartDialog"));
    }

    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier, m_app.centreOf(target));
    }

    /// Whether the sheet stands open where it belongs: 5 pixels from the window's top and right.
    bool standsOpen(QQuickItem *sheet) const
    {
        const QPointF topLeft = sheet->mapToScene(QPointF(0, 0));
        return qFuzzyCompare(topLeft.x() + sheet->width() + 5, qreal(m_app.window->width()))
            && qFuzzyCompare(topLeft.y(), 5.0) && sheet->width() == 400
            && qFuzzyCompare(sheet->height(), qreal(m_app.window->height() - 10));
    }
    bool outOfSight(QQuickItem *sheet) const
    {
        return sheet->mapToScene(QPointF(0, 0)).x() >= m_app.window->width();
    }

    /// The preset commands the camera `title` received, in order.
    QStringList presetCommands(const QString &title) const
    {
        return m_app.commands(title).filter(QStringLiteral("Preset"));
    }

    /// Opens a camera's view with nothing yet received (callers verify it: a test must not go on
    /// without its view).
    [[nodiscard]] bool openCamera(const QString &title)
    {
        if (!m_app.openCameraView(title))
            return false;
        m_sim->clearEvents();
        return true;
    }

    void leave()
    {
        m_router.go(QStringLiteral("/camerasList"));
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(!m_app.busy());
    }

    SignedInApp m_app;
    std::unique_ptr<sim::Simulator> &m_sim = m_app.sim;
    Router &m_router = m_app.router;
    StateContainer &m_state = m_app.state;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_app.start(sim::demoScenario(), &error), qPrintable(error));
    }

    void cleanupTestCase() { QVERIFY(m_app.closeAndSignOut()); }

    void theSettingsSheet()
    {
        // A Vorel on a "P7304": relays on ports 2 and 3, presets, a light.
        QVERIFY(openCamera(QStringLiteral("Atelier A")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.session()->player()->property("playing").toBool(), 20000);
        QVERIFY(outOfSight(settingsSheet()));
        click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(standsOpen(settingsSheet()));

        // Both sections start collapsed.
        QVERIFY(!item("videoSectionBody")->isVisible());
        QVERIFY(!item("otherSectionBody")->isVisible());
        click(QStringLiteral("videoSectionHeader"));
        click(QStringLiteral("otherSectionHeader"));
        QTRY_VERIFY(item("restartButton")->isVisible());
        QVERIFY(item("action1")->isVisible() && item("action2")->isVisible());
        // Nothing stored: muted, windowed, extreme.
        QTRY_COMPARE(item("soundLabel")->property("text").toString(), QStringLiteral("Inactif"));
        QCOMPARE(item("pictureLabel")->property("text").toString(),
            QStringLiteral("Affichage par défaut"));
        QCOMPARE(item("qualitySlider")->property("value").toDouble(), 3.0);
        QCOMPARE(item("qualityLabel3")->property("font").value<QFont>().weight(), 700);
        QTest::qWait(300);
        m_app.screenshot(QStringLiteral("settings-sheet.png"));

        // One tap on the sound stores "not muted" and shows it.
        click(QStringLiteral("soundButton"));
        QTRY_COMPARE(item("soundLabel")->property("text").toString(), QStringLiteral("Actif"));
        QVERIFY(!m_app.session()->isMuted());

        // "Action 1" switches port 2 and shows it; its push-button relay falls back by itself.
        click(QStringLiteral("action1Switch"));
        QTRY_VERIFY(item("action1Switch")->property("checked").toBool());
        QTRY_VERIFY(simfixture::httpQueries(*m_sim, QStringLiteral("p7304"))
                        .contains(QStringLiteral(
                            "/axis-cgi/param.cgi?action=update&IOPort.I2.Output.Active=open")));
        QTRY_VERIFY_WITH_TIMEOUT(!item("action1Switch")->property("checked").toBool(), 3000);

        // Dragging the slider from its right end to its left passes every stop in turn.
        QList<int> seen;
        connect(m_app.session()->viewModel(), &CameraViewModel::stateChanged, this, [&] {
            const int position
                = videoQualityPosition(m_app.session()->viewModel()->state()->videoQuality);
            if (seen.isEmpty() || seen.last() != position)
                seen << position;
        });
        QQuickItem *slider = item("qualitySlider");
        const QPointF right
            = slider->mapToScene(QPointF(slider->width() - 12, slider->height() / 2));
        const QPointF left = slider->mapToScene(QPointF(12, slider->height() / 2));
        QTest::mousePress(m_app.window, Qt::LeftButton, Qt::NoModifier, right.toPoint());
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(m_app.window, (right + (left - right) * step / 20.0).toPoint());
            QTest::qWait(30);
        }
        QTest::mouseRelease(m_app.window, Qt::LeftButton, Qt::NoModifier, left.toPoint());
        QTRY_COMPARE(seen, (QList<int>{2, 1, 0}));
        QTRY_COMPARE(item("qualityLabel0")->property("font").value<QFont>().weight(), 700);

        // A tap outside the sheet closes it and does not reach the drawer's button beneath.
        QTest::mouseClick(
            m_app.window, Qt::LeftButton, Qt::NoModifier, m_app.centreOf(item("drawerButton")));
        QTRY_VERIFY(outOfSight(settingsSheet()));
        QVERIFY(!m_state.modalViewModel()->isSettingsOpen());
        QTest::qWait(300);
        QVERIFY(
            !page()->findChild<QObject *>(QStringLiteral("drawer"))->property("opened").toBool());
        QVERIFY(
            !page()->findChild<QObject *>(QStringLiteral("drawer"))->property("visible").toBool());

        // With the sheet closed, the panel reacts again.
        m_sim->clearEvents();
        click(QStringLiteral("panRight"));
        QTRY_VERIFY(
            m_app.commands(QStringLiteral("Atelier A")).contains(QStringLiteral("panRight")));
        leave();
    }

    void theRestartDialog()
    {
        const QString serverId = QStringLiteral("p7304");
        QVERIFY(openCamera(QStringLiteral("Atelier A")));
        const int restarts = m_sim->restartCount(serverId);
        click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(standsOpen(settingsSheet()));
        click(QStringLiteral("otherSectionHeader"));
        click(QStringLiteral("restartButton"));
        // The sheet closes before the dialog shows.
        QTRY_VERIFY(restartDialog()->property("opened").toBool());
        QVERIFY(!settings()->property("isSettingsOpen").toBool());
        QTRY_VERIFY(outOfSight(settingsSheet()));
        QTest::qWait(300);
        m_app.screenshot(QStringLiteral("restart-dialog.png"));

        click(QStringLiteral("restartCancel"));
        QTRY_VERIFY(!restartDialog()->property("visible").toBool());
        QTest::qWait(300);
        QCOMPARE(m_router.currentPath(), QStringLiteral("/cameraView"));
        QCOMPARE(m_sim->restartCount(serverId), restarts);

        // The section stays open while the camera view does.
        click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(standsOpen(settingsSheet()));
        click(QStringLiteral("restartButton"));
        QTRY_VERIFY(restartDialog()->property("opened").toBool());
        click(QStringLiteral("restartConfirm"));
        QTRY_COMPARE(m_router.paths(), QStringList{QStringLiteral("/camerasList")});
        QTRY_COMPARE(m_sim->restartCount(serverId), restarts + 1);
        QVERIFY(!m_state.modalViewModel()->isSettingsOpen());
        QTRY_VERIFY(!m_app.busy());
    }

    void anOpenSheetCarriesToTheNextCameraView()
    {
        // The camera the restart test restarted may still be coming back: the leave sequence's
        // commands to it fail.
        const testsupport::ExpectedWarnings expected(QRegularExpression(QStringLiteral(
            "^(Command socket not connected|Command frame dropped after its retry)")));
        QVERIFY(openCamera(QStringLiteral("Atelier A")));
        click(QStringLiteral("settingsButton"));
        QTRY_VERIFY(standsOpen(settingsSheet()));
        click(QStringLiteral("otherSectionHeader"));
        leave();

        // A Pardex camera: no relay actions, only the space and the restart button.
        QVERIFY(openCamera(QStringLiteral("Serre")));
        QTRY_VERIFY(standsOpen(settingsSheet()));
        QVERIFY(!item("otherSectionBody")->isVisible());
        click(QStringLiteral("otherSectionHeader"));
        QTRY_VERIFY(item("restartButton")->isVisible());
        QVERIFY(!item("action1")->isVisible() && !item("action2")->isVisible());
        m_app.screenshot(QStringLiteral("settings-sheet-no-relays.png"));
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier,
            m_app.centreOf(find(item("settingModal"), "closeSheet")));
        QTRY_VERIFY(outOfSight(settingsSheet()));
        QVERIFY(!m_state.modalViewModel()->isSettingsOpen());
        leave();
    }

    void thePresetsSheet()
    {
        const QString title = QStringLiteral("Atelier A");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.session()->player()->property("playing").toBool(), 20000);
        QVERIFY(outOfSight(presetsSheet()));
        click(QStringLiteral("presets"));
        QTRY_VERIFY(standsOpen(presetsSheet()));
        QTest::qWait(300);
        m_app.screenshot(QStringLiteral("presets-sheet.png"));
        // Each card's buttons stand inside the sheet, 16 pixels from its right edge, each with
        // room for its label and icon.
        const QRectF sheet = presetsSheet()->mapRectToScene(presetsSheet()->boundingRect());
        for (int preset = 0; preset < 7; ++preset) {
            for (const QString &name : {QStringLiteral("save%1"), QStringLiteral("load%1")}) {
                QQuickItem *button = item(name.arg(preset));
                const QRectF shown = button->mapRectToScene(button->boundingRect());
                QVERIFY2(shown.left() >= sheet.left() + 16 && shown.right() <= sheet.right() - 16,
                    qPrintable(name.arg(preset)));
                const auto *content = button->property("contentItem").value<QQuickItem *>();
                QVERIFY(content->implicitWidth() <= button->property("availableWidth").toReal());
            }
            QQuickItem *load = item(QStringLiteral("load%1").arg(preset));
            QCOMPARE(load->mapRectToScene(load->boundingRect()).right(), sheet.right() - 16);
        }

        // Save on Position 7, then save and recall Position 3; the sheet stays open.
        click(QStringLiteral("save6"));
        click(QStringLiteral("save2"));
        QTRY_COMPARE(presetCommands(title).size(), 2);
        click(QStringLiteral("load2"));
        QTRY_COMPARE(presetCommands(title),
            (QStringList{QStringLiteral("setPreset"), QStringLiteral("setPreset"),
                QStringLiteral("goToPreset")}));
        const auto camera = m_sim->scenario().camera(title);
        const auto state = m_sim->cameraState(camera->serverId, camera->cameraNumber);
        QCOMPARE(state->presets.keys(), (QList<int>{2, 6}));
        QCOMPARE(state->lastRecalledPreset, 2);
        QVERIFY(standsOpen(presetsSheet()));

        // Every camera view opens with the presets sheet closed.
        leave();
        QVERIFY(openCamera(title));
        QVERIFY(outOfSight(presetsSheet()));
        click(QStringLiteral("presets"));
        QTRY_VERIFY(standsOpen(presetsSheet()));
        // The open sheet covers the panel's buttons: its own close button closes it.
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier,
            m_app.centreOf(find(item("presetModal"), "closeSheet")));
        QTRY_VERIFY(outOfSight(presetsSheet()));
        leave();
    }
};

ORVANTO_GUI_TEST_MAIN(TestSideSheets)
#include "tst_side_sheets.moc"
