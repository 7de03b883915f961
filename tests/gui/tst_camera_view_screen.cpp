// The camera view against the simulator's demo site: live video with the player's start options,
// the panel of the camera's type as it is drawn, a held move with its stop, the relays read at the
// opening, quality changes, and the leave sequence.
#include "data/store/key_value_store.h"
#include "sim/fault.h"
#include "quit_signals.h"
#include "sim/generated_sites.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "video/mpv_player.h"
#include "view_model/camera_view_model.h"
#include "view_model/camera_view_session.h"
#include "view_model/cameras_list_model.h"
#include "view_model/state_container.h"

#include "support/gui_test_main.h"
#include "support/keyring_session.h"
#include "support/run_task.h"
#include "support/signed_in_app.h"
#include "support/sim_fixture.h"
#include "support/video_test_window.h"

#include <QDBusConnection>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <optional>

#include <csignal>

/// A desktop's screen saver on the test session's bus, as the freedesktop interface speaks it.
/// Share of the pixels of `area` that are light (a white panel, not the dimmed view).
static double lightShare(const QImage &image, const QRect &area)
{
    qint64 light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            light += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    return double(light) / double(area.width() * area.height());
}

/// Orange as the panel draws it, on its black ground.
static bool isOrange(const QColor &colour)
{
    return colour.red() > 220 && colour.green() > 100 && colour.green() < 170 && colour.blue() < 40;
}

/// What libmpv itself printed while captureMpvLog was installed.
static QMutex s_mpvLogMutex;
static QStringList s_mpvLog;
static QtMessageHandler s_nextHandler = nullptr;

static void captureMpvLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (qstrcmp(context.category, "orvanto.video.mpv") == 0) {
        const QMutexLocker lock(&s_mpvLogMutex);
        s_mpvLog << text;
        return;
    }
    s_nextHandler(type, context, text);
}

static QStringList mpvLog()
{
    const QMutexLocker lock(&s_mpvLogMutex);
    return s_mpvLog;
}

class ScreenSaverService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QSet<uint> held;

public Q_SLOTS:
    uint Inhibit(const QString &, const QString &)
    {
        held.insert(m_next);
        return m_next++;
    }
    void UnInhibit(uint cookie) { held.remove(cookie); }

private:
    uint m_next = 1;
};

class TestCameraViewScreen : public QObject
{
    Q_OBJECT

private:
    QQuickItem *page() const { return m_app.currentPage(); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        return AppWindow::find(root, name);
    }

    QQuickItem *item(const QString &name) const { return find(page(), name); }

    QObject *player() const { return page()->findChild<QObject *>(QStringLiteral("player")); }

    /// The colour drawn inside the circle of the panel's button `name`, beside its icon.
    QColor circleColour(const QImage &shot, const QString &name) const
    {
        QQuickItem *circle = find(item(name), QStringLiteral("circle"));
        return shot.pixelColor(circle->mapToScene(QPointF(5, circle->height() / 2)).toPoint());
    }

    /// The queries of the stream requests the simulator received of `kind` ("describe", "play").
    QStringList streamRequests(const QString &kind) const
    {
        QStringList queries;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("rtsp"))) {
            if (event.value(QStringLiteral("event")).toString() == kind)
                queries << event.value(QStringLiteral("query")).toString();
        }
        return queries;
    }

    /// Opens a camera as a tap on its card does, once its checks have passed; false when its view
    /// did not open (callers verify it: a test must not go on without its view).
    [[nodiscard]] bool openCamera(const QString &title)
    {
        return m_app.openCameraView(title, [this] { m_sim->clearEvents(); });
    }

    sim::AccountConfig m_account;
    ScreenSaverService m_screenSaver;
    SignedInApp m_app;
    std::unique_ptr<sim::Simulator> &m_sim = m_app.sim;
    Router &m_router = m_app.router;
    StateContainer &m_state = m_app.state;
    std::optional<testsupport::ExpectedWarnings> m_afterKill;

private Q_SLOTS:
    void initTestCase()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_screenSaver,
            QDBusConnection::ExportAllSlots));
        QString error;
        QVERIFY2(m_app.start(sim::demoScenario(), &error), qPrintable(error));
        m_account = m_sim->scenario().accounts.first();
    }

    void cleanupTestCase() { QVERIFY(m_app.closeAndSignOut()); }

    // A test that failed half-way must not leave its camera view to the next ones.
    void cleanup()
    {
        for (int i = 0; i < 5 && m_router.currentPath() != QStringLiteral("/camerasList"); ++i) {
            m_router.close();
            QTRY_VERIFY(!m_app.busy());
        }
        QCOMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aPanAndTiltCameraPlaysAndMoves()
    {
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QVERIFY(!m_app.session()->maskedStreamAddress().contains(m_account.cameraPassword));
        // The display stays awake while the picture plays.
        QTRY_COMPARE(m_screenSaver.held.size(), 1);
        QVERIFY(m_app.commands(title).contains(QStringLiteral("on")));
        for (const char *shown : {"zoomPlus", "panRight", "backward", "settingsButton"})
            QVERIFY2(item(QString::fromLatin1(shown))->isVisible(), shown);
        QTest::qWait(500);
        m_app.screenshot(QStringLiteral("camera-view-pan-tilt.png"));

        // A held arrow: the move repeats while held, and its release stops it.
        m_sim->clearEvents();
        const QPoint arrow = m_app.centreOf(item(QStringLiteral("panRight")));
        QTest::mousePress(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
        QTRY_VERIFY2(m_app.commands(title).count(QStringLiteral("panRight")) >= 3,
            qPrintable(m_app.commands(title).join(' ')));
        QTest::mouseRelease(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);

        // Holding the back button past the long-press delay does not leave.
        const QPoint back = m_app.centreOf(item(QStringLiteral("backButton")));
        QTest::mousePress(m_app.window, Qt::LeftButton, Qt::NoModifier, back);
        QTest::qWait(700);
        QTest::mouseRelease(m_app.window, Qt::LeftButton, Qt::NoModifier, back);
        QTest::qWait(200);
        QCOMPARE(m_router.currentPath(), QStringLiteral("/cameraView"));

        m_sim->clearEvents();
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier, back);
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("off")));
        QTRY_COMPARE(m_screenSaver.held.size(), 0);
    }

    void muteKeepsTheStreamAndQualityReopensIt()
    {
        QVERIFY(openCamera(QStringLiteral("Parking Nord")));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QCOMPARE(streamRequests(QStringLiteral("play")).size(), 1);
        const QString opened = streamRequests(QStringLiteral("describe")).last();
        const bool wasMuted = m_app.session()->isMuted();
        const int wasQuality = m_app.session()->quality();
        m_sim->clearEvents();

        m_app.session()->toggleMute();
        QTRY_COMPARE(m_app.session()->isMuted(), !wasMuted);
        QCOMPARE(player()->property("volume").toInt(), wasMuted ? 100 : 0);

        const int quality = (wasQuality + 1) % 4;
        m_app.session()->setQuality(quality);
        QTRY_COMPARE(m_app.session()->quality(), quality);
        QTRY_VERIFY_WITH_TIMEOUT(!streamRequests(QStringLiteral("play")).isEmpty(), 20000);
        // One new stream, the quality's: the mute before it opened none.
        QCOMPARE(streamRequests(QStringLiteral("play")).size(), 1);
        const QString reopened = streamRequests(QStringLiteral("describe")).last();
        QVERIFY2(reopened != opened, qPrintable(reopened));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QCOMPARE(player()->property("volume").toInt(), wasMuted ? 100 : 0);

        // Both are the camera's own settings: put them back for the other tests.
        m_app.session()->toggleMute();
        m_app.session()->setQuality(wasQuality);
        QTRY_COMPARE(m_app.session()->quality(), wasQuality);
        QTRY_COMPARE(m_app.session()->isMuted(), wasMuted);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aStalledStreamIsOpenedAgainUntilThePictureComesBack()
    {
        // Each attempt while stalled warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* (delivered nothing|failed: )")));
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QQuickItem *notice = item(QStringLiteral("reconnectingLabel"));
        QVERIFY(!notice->isVisible());

        const QString server = m_sim->scenario().camera(title)->serverId;
        m_sim->setServerFault(server, sim::Fault::stallRtsp());
        m_sim->clearEvents();
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        // Asked for again while the picture is missing (the stalled server never answers the
        // play, so its requests are the describes).
        QTRY_VERIFY_WITH_TIMEOUT(!streamRequests(QStringLiteral("describe")).isEmpty(), 20000);
        m_app.screenshot(QStringLiteral("camera-view-reconnecting.png"));

        m_sim->clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 10000);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aHeldMoveStopsWhenTheWindowLosesFocus()
    {
        // A camera whose moves run until their stop command.
        const QString title = QStringLiteral("Atelier A");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());

        m_sim->clearEvents();
        const QPoint arrow = m_app.centreOf(item(QStringLiteral("panRight")));
        QTest::mousePress(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("panRight")));
        // Another window takes the focus while the arrow is still held.
        QWindow other;
        other.resize(200, 200);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!m_app.window->isActive());
        // The hold's own start sends a stop before its move: the one that counts comes after.
        QTRY_VERIFY2(m_app.commands(title).lastIndexOf(QStringLiteral("stopCommandLoop"))
                > m_app.commands(title).lastIndexOf(QStringLiteral("panRight")),
            qPrintable(m_app.commands(title).join(' ')));
        other.close();
        QTest::mouseRelease(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aHeldArrowKeyIsOneHold()
    {
        const QString title = QStringLiteral("Atelier A");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());
        m_sim->clearEvents();

        const auto key = [this](QEvent::Type type, bool autoRepeat) {
            QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
            QCoreApplication::sendEvent(m_app.window, &event);
        };
        key(QEvent::KeyPress, false);
        // The keyboard's own repeats, as X sends them: release and press pairs marked repeated.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            key(QEvent::KeyRelease, true);
            key(QEvent::KeyPress, true);
        }
        key(QEvent::KeyRelease, false);
        // A stop-loop camera: one move, held until its stop; the repeats added nothing.
        QTRY_VERIFY2(m_app.commands(title).lastIndexOf(QStringLiteral("stopCommandLoop"))
                > m_app.commands(title).lastIndexOf(QStringLiteral("panRight")),
            qPrintable(m_app.commands(title).join(' ')));
        QCOMPARE(m_app.commands(title).count(QStringLiteral("panRight")), 1);

        // A digit goes to its preset; with Ctrl it stores one, but only once confirmed.
        QTest::keyClick(m_app.window, Qt::Key_3);
        QTRY_VERIFY2(m_app.commands(title).contains(QStringLiteral("goToPreset")),
            qPrintable(m_app.commands(title).join(' ')));
        auto *confirm = m_app.window->findChild<QObject *>(QStringLiteral("storePresetDialog"));
        QTest::keyClick(m_app.window, Qt::Key_3, Qt::ControlModifier);
        QTRY_VERIFY(confirm->property("opened").toBool());
        QVERIFY(!m_app.commands(title).contains(QStringLiteral("setPreset")));
        QMetaObject::invokeMethod(confirm, "accept");
        QTRY_VERIFY2(m_app.commands(title).contains(QStringLiteral("setPreset")),
            qPrintable(m_app.commands(title).join(' ')));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void ctrlRRecordsClipsAndLeavingEndsTheLast()
    {
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        const QDir videos(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
        const auto clips
            = [&] { return videos.entryList({title + QStringLiteral(" *.ts")}, QDir::Files); };
        const qsizetype before = clips().size();
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());
        QQuickItem *indicator = item(QStringLiteral("recordingIndicator"));
        QTest::keyClick(m_app.window, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(indicator->isVisible());
        QTRY_COMPARE(clips().size(), before + 1);
        QTest::qWait(2500);
        m_app.screenshot(QStringLiteral("camera-view-recording.png"));
        QTest::keyClick(m_app.window, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(!indicator->isVisible());
        QQuickItem *snackBar = item(QStringLiteral("snackBar"));
        QTRY_VERIFY(snackBar->isVisible());
        const QString said = snackBar->property("text").toString();
        QVERIFY2(
            said.startsWith(QStringLiteral("Vidéo enregistrée : ")) && said.contains(videos.path()),
            qPrintable(said));
        QTRY_VERIFY(QFileInfo(videos.filePath(clips().constLast())).size() > 0);

        // Recording when the view closes: the clip ends with it, and the player goes on no more.
        QTest::keyClick(m_app.window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(clips().size(), before + 2);
        QTest::qWait(2000);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
        for (const QString &clip : clips())
            QTRY_VERIFY2(QFileInfo(videos.filePath(clip)).size() > 0, qPrintable(clip));
    }

    void theWheelAndCtrlPlusEnlargeThePictureOnly()
    {
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());
        QQuickItem *surface = item(QStringLiteral("videoSurface"));
        QQuickItem *badge = item(QStringLiteral("pictureZoomBadge"));
        const QStringList before = m_app.commands(title);

        const QPoint over = surface->mapToScene(QPointF(200, 150)).toPoint();
        for (int notch = 0; notch < 4; ++notch) {
            QWheelEvent wheel(over, m_app.window->mapToGlobal(over), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_app.window, &wheel);
        }
        QTRY_COMPARE(surface->property("zoom").toReal(), 2.0);
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->property("text").toString(), QStringLiteral("×2"));
        m_app.screenshot(QStringLiteral("camera-view-zoom.png"));
        QTest::mouseDClick(m_app.window, Qt::LeftButton, Qt::NoModifier, over);
        QTRY_COMPARE(surface->property("zoom").toReal(), 1.0);
        QVERIFY(!badge->isVisible());

        QTest::keyClick(m_app.window, Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(surface->property("zoom").toReal(), 1.25);
        QTest::keyClick(m_app.window, Qt::Key_0);
        QTRY_COMPARE(surface->property("zoom").toReal(), 1.0);
        // The camera's zoom went nowhere.
        QTest::qWait(500);
        const QStringList after = m_app.commands(title).mid(before.size());
        QVERIFY2(after.filter(QStringLiteral("zoom"), Qt::CaseInsensitive).isEmpty(),
            qPrintable(after.join(' ')));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void ctrlSSavesThePictureAndF1ShowsTheKeys()
    {
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        const QDir pictures(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        const auto saved
            = [&] { return pictures.entryList({title + QStringLiteral(" *.png")}, QDir::Files); };
        const qsizetype before = saved().size();
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());
        QTest::keyClick(m_app.window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(saved().size(), before + 1, 10000);
        QQuickItem *snackBar = item(QStringLiteral("snackBar"));
        QTRY_VERIFY(snackBar->isVisible());
        QVERIFY2(snackBar->property("text").toString().contains(pictures.path()),
            qPrintable(snackBar->property("text").toString()));
        // The stream's own picture, at its size, not the window.
        QImage picture;
        QTRY_VERIFY(picture.load(pictures.filePath(saved().constLast())));
        QCOMPARE(picture.size(), QSize(352, 288));
        m_app.screenshot(QStringLiteral("camera-view-snapshot.png"));

        // Held down, the keys repeat for over a second: one picture all the same.
        const qsizetype once = saved().size();
        const auto ctrlS = [this](bool press, bool repeat) {
            QTest::simulateEvent(
                m_app.window, press, Qt::Key_S, Qt::ControlModifier, QString(), repeat);
        };
        QTest::simulateEvent(m_app.window, true, Qt::Key_Control, Qt::NoModifier, QString(), false);
        ctrlS(true, false);
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(100);
            ctrlS(true, true);
        }
        ctrlS(false, false);
        QTest::simulateEvent(
            m_app.window, false, Qt::Key_Control, Qt::ControlModifier, QString(), false);
        QTRY_COMPARE_WITH_TIMEOUT(saved().size(), once + 1, 10000);
        QTest::qWait(1000);
        QCOMPARE(saved().size(), once + 1);
        // Three presses within a second: three pictures, each in a file of its own.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(m_app.window, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(saved().size(), once + 4, 10000);
        for (const QString &name : saved())
            QTRY_VERIFY2(picture.load(pictures.filePath(name)), qPrintable(name));

        // F1 shows the keys, built only then.
        auto *keysHelp = m_app.window->findChild<QObject *>(QStringLiteral("keysHelp"));
        QVERIFY(keysHelp);
        QTest::keyClick(m_app.window, Qt::Key_F1);
        QTRY_VERIFY(keysHelp->property("opened").toBool());
        QTRY_VERIFY(!m_app.items(QStringLiteral("keysHelpTitle")).isEmpty());
        QQuickItem *helpTitle = m_app.items(QStringLiteral("keysHelpTitle")).constFirst();
        QTRY_VERIFY(helpTitle->isVisible());
        // On its own light panel, whichever renderer draws the window: beside the helpTitle, no
        // text.
        const QRect beside = helpTitle->mapRectToScene(helpTitle->boundingRect())
                                 .toAlignedRect()
                                 .translated(helpTitle->width() + 40, 0);
        QTRY_VERIFY(lightShare(m_app.window->grabWindow(), beside) > 0.95);
        m_app.screenshot(QStringLiteral("camera-view-keys-help.png"));
        QTest::keyClick(m_app.window, Qt::Key_Escape);
        QTRY_VERIFY(!keysHelp->property("visible").toBool());
        // The arrows steer again.
        QTRY_VERIFY(m_app.currentPage()->hasActiveFocus());
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aRailCameraShowsTheRailOnly()
    {
        const QString title = QStringLiteral("Quai de chargement");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QVERIFY(item(QStringLiteral("forward"))->isVisible());
        QVERIFY(!item(QStringLiteral("joystick"))->isVisible());
        QVERIFY(!item(QStringLiteral("zoomColumn"))->isVisible());
        // The hidden zoom column keeps its gap before the rail's column.
        QCOMPARE(item(QStringLiteral("rail"))
                     ->mapToItem(item(QStringLiteral("panelColumns")), QPointF(0, 0))
                     .x(),
            48.0);

        // Two steps forward: the forward button turns orange and wears "2x" on its top edge.
        m_sim->clearEvents();
        for (int tap = 0; tap < 2; ++tap)
            QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier,
                m_app.centreOf(item(QStringLiteral("forward"))));
        QTRY_COMPARE(m_app.commands(title).count(QStringLiteral("forward")), 2);
        QQuickItem *forward = item(QStringLiteral("forward"));
        QQuickItem *badge = item(QStringLiteral("forwardBadge"));
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(item(QStringLiteral("forwardCount"))->property("text").toString(),
            QStringLiteral("2x"));
        QVERIFY(!item(QStringLiteral("backwardBadge"))->isVisible());
        const QRectF button = forward->mapRectToScene(forward->boundingRect());
        const QRectF onTop = badge->mapRectToScene(badge->boundingRect());
        QCOMPARE(onTop.center().x(), button.center().x());
        QCOMPARE(onTop.top(), button.top() - 7);
        QTest::qWait(500);
        const QImage shot = m_app.window->grabWindow();
        QVERIFY2(isOrange(circleColour(shot, QStringLiteral("forward"))),
            qPrintable(circleColour(shot, QStringLiteral("forward")).name()));
        for (const char *dark : {"backward", "railStop"}) {
            const QColor colour = circleColour(shot, QString::fromLatin1(dark));
            QVERIFY2(qGray(colour.rgb()) < 40, qPrintable(colour.name()));
        }
        // The badge is drawn whole, above the pill: white beside its text, not cut.
        const QColor beside = shot.pixelColor(QPoint(int(onTop.left()) + 4, int(onTop.top()) + 2));
        QVERIFY2(qGray(beside.rgb()) > 240, qPrintable(beside.name()));
        m_app.screenshot(QStringLiteral("camera-view-rail.png"));

        // A step back stops the rail: the badge goes and the button is dark again.
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier,
            m_app.centreOf(item(QStringLiteral("backward"))));
        QTRY_VERIFY(!badge->isVisible());
        QTRY_VERIFY(
            qGray(circleColour(m_app.window->grabWindow(), QStringLiteral("forward")).rgb()) < 40);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void theAutomaticModeButtonShowsItsState()
    {
        const QString title = QStringLiteral("Cour intérieure");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QQuickItem *button = item(QStringLiteral("auto"));
        QQuickItem *letter = item(QStringLiteral("autoLetter"));
        QVERIFY(button->isVisible());
        QVERIFY(!isOrange(circleColour(m_app.window->grabWindow(), QStringLiteral("auto"))));

        m_sim->clearEvents();
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier, m_app.centreOf(button));
        QTRY_COMPARE(m_app.commands(title), QStringList{QStringLiteral("auto")});
        QTest::qWait(300);
        const QImage shot = m_app.window->grabWindow();
        QVERIFY2(isOrange(circleColour(shot, QStringLiteral("auto"))),
            qPrintable(circleColour(shot, QStringLiteral("auto")).name()));
        // Its white "A" stands in the middle of the icon's ring.
        QVERIFY(letter->isVisible());
        QCOMPARE(letter->property("text").toString(), QStringLiteral("A"));
        const QRectF drawn = letter->mapRectToScene(letter->boundingRect());
        const QPointF centre = button->mapRectToScene(button->boundingRect()).center();
        QVERIFY((drawn.center() - centre).manhattanLength() <= 1);
        int white = 0;
        for (int y = int(drawn.top()); y <= int(drawn.bottom()); ++y)
            for (int x = int(drawn.left()); x <= int(drawn.right()); ++x)
                white += qGray(shot.pixel(x, y)) > 200 ? 1 : 0;
        QVERIFY2(white > 3, qPrintable(QString::number(white)));
        m_app.screenshot(QStringLiteral("camera-view-auto.png"));

        // An arrow turns the mode off on screen and sends no "auto" of its own.
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier,
            m_app.centreOf(item(QStringLiteral("panLeft"))));
        QTRY_VERIFY(!isOrange(circleColour(m_app.window->grabWindow(), QStringLiteral("auto"))));
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("panLeft")));
        QCOMPARE(m_app.commands(title).count(QStringLiteral("auto")), 1);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void theStartOptionsPrecedeTheStream()
    {
        // libmpv's own account of what it was told, at the verbose level a player asks for when
        // it is made.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanto.video.mpv.debug=true"));
        {
            const QMutexLocker lock(&s_mpvLogMutex);
            s_mpvLog.clear();
        }
        s_nextHandler = qInstallMessageHandler(captureMpvLog);
        const auto restore = qScopeGuard([] {
            qInstallMessageHandler(s_nextHandler);
            QLoggingCategory::setFilterRules(QString());
        });
        QVERIFY(openCamera(QStringLiteral("Parking Nord")));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);

        static const QRegularExpression set(
            QStringLiteral("Set property: ([\\w-]+)=\"?([^\"\\s]*)\"? -> (-?\\d+)"));
        QStringList told;
        for (const QString &line : mpvLog()) {
            if (line.contains(QStringLiteral("Opening rtsp://"))) {
                told << QStringLiteral("stream");
                break;
            }
            if (const QRegularExpressionMatch match = set.match(line); match.hasMatch()) {
                const QString name = match.captured(1);
                if (QStringList{"profile", "hwdec", "audio-buffer"}.contains(name))
                    told << name + QLatin1Char('=') + match.captured(2)
                            + (match.captured(3).toInt() < 0 ? QStringLiteral(" refused")
                                                             : QString());
            }
        }
        // "profile" first: it would reset "audio-buffer" after it.
        QCOMPARE(told,
            (QStringList{QStringLiteral("profile=low-latency"), QStringLiteral("hwdec=no"),
                QStringLiteral("audio-buffer=0.2"), QStringLiteral("stream")}));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void theViewReadsItsCamerasRelaysAsItOpens_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("reads");
        QTest::newRow("Korvel: ports 1 and 2")
            << QStringLiteral("Parking Nord") << QStringList{"check=1", "check=2"};
        QTest::newRow("Vorel on a P7304: ports 3 and 4")
            << QStringLiteral("Atelier A") << QStringList{"check=3", "check=4"};
        QTest::newRow("Fennor: none") << QStringLiteral("Portail") << QStringList();
        QTest::newRow("Pardex controller: none") << QStringLiteral("Serre") << QStringList();
    }

    void theViewReadsItsCamerasRelaysAsItOpens()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, reads);
        const QString server = m_sim->scenario().camera(title)->serverId;
        const auto relayReads = [&] {
            QStringList found;
            for (const QString &query : simfixture::httpQueries(*m_sim, server)) {
                if (query.startsWith(QStringLiteral("/axis-cgi/io/port.cgi?")))
                    found << query.section(QLatin1Char('?'), 1);
            }
            found.sort();
            return found;
        };
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QTRY_COMPARE(relayReads(), reads);
        QTest::qWait(300);
        QCOMPARE(relayReads(), reads);
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }

    void aQualityChangeWithoutCredentialsKeepsTheStream_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("no credentials: the stream plays on") << false;
        QTest::newRow("credentials: the new quality's stream") << true;
    }

    void aQualityChangeWithoutCredentialsKeepsTheStream()
    {
        QFETCH(bool, signedIn);
        // A player that plays, and a view whose user state holds no credentials yet, as before
        // its vault has answered; or holds them.
        VideoTestWindow video(*m_app.engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *playing = video.player();
        playing->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(playing->isPlaying(), 10000);
        StateContainer state;
        if (signedIn) {
            state.userViewModel()->setCredentials(
                Credentials{m_account.cameraLogin, m_account.cameraPassword});
        }
        const sim::CameraConfig *config = m_sim->scenario().camera(QStringLiteral("Hangar"));
        const auto camera = simfixture::cameraOnServer(
            m_sim->scenario(), config->type, config->serverId, config->cameraNumber);
        CameraViewSession view;
        view.setAppState(&state);
        view.setCamera(CameraStateHandle(std::make_shared<const CameraState>(
            CameraState::fromCamera(camera).copyWith({.ip = camera->lan()}))));
        view.setPlayer(playing);
        m_sim->clearEvents();

        if (!signedIn)
            QTest::ignoreMessage(QtWarningMsg, "Credentials not found");
        const int quality = (view.quality() + 1) % 4;
        view.setQuality(quality);
        QTRY_COMPARE(view.quality(), quality);
        if (signedIn) {
            QTRY_VERIFY_WITH_TIMEOUT(!streamRequests(QStringLiteral("describe")).isEmpty(), 20000);
            QVERIFY2(
                playing->source().contains(camera->lan()), qPrintable(view.maskedStreamAddress()));
        } else {
            QTest::qWait(1000);
            QCOMPARE(playing->source(), testPattern());
            QVERIFY(playing->isPlaying());
            QCOMPARE(streamRequests(QStringLiteral("describe")), QStringList());
        }
    }

    void aViewLeftWhileItPreparesTheCameraSwitchesItOffAfterItIsOn()
    {
        // The server answers its version and model late: the view is left meanwhile, and the
        // preparation still ends by switching the camera on.
        const QString title = QStringLiteral("Parking Nord");
        m_sim->setServerFault(m_sim->scenario().camera(title)->serverId,
            sim::Fault::delay(1500, QStringLiteral("param.cgi")));
        const auto clear = qScopeGuard([this] { m_sim->clearFaults(); });
        QVERIFY(openCamera(title));
        // Left once the delayed question is on its way, not before the vault has answered.
        QTRY_VERIFY(std::ranges::any_of(m_sim->events(QStringLiteral("http")),
            [](const QJsonObject &event) { return event.contains(QStringLiteral("fault")); }));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));

        QTRY_VERIFY_WITH_TIMEOUT(m_app.commands(title).contains(QStringLiteral("off")), 10000);
        const QStringList sent = m_app.commands(title);
        QVERIFY2(sent.indexOf(QStringLiteral("on")) >= 0
                && sent.indexOf(QStringLiteral("on")) < sent.lastIndexOf(QStringLiteral("off")),
            qPrintable(sent.join(' ')));
    }

    void aViewLeftBeforeTheVaultAnswersSendsNothing()
    {
        // The vault hangs while the view opens: the view is gone before it had the credentials
        // to prepare the camera, which was never switched on. Its leave must not try to switch it
        // off over a connection that was never opened.
        const QString title = QStringLiteral("Quai de chargement");
        const pid_t vault = keyring::daemonPid();
        QVERIFY(vault > 0);
        QVERIFY(m_app.openCamera(title, [&] { QCOMPARE(::kill(vault, SIGSTOP), 0); }));
        const auto resume = qScopeGuard([vault] { ::kill(vault, SIGCONT); });
        QTRY_VERIFY(m_app.session());
        const QPointer<CameraViewSession> left = m_app.session();
        m_router.close();
        QTRY_VERIFY(!left);
        ::kill(vault, SIGCONT);

        // The next opening reads the vault after the old view's late answer, and its camera goes
        // on and then off as usual.
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.commands(title).contains(QStringLiteral("on")), 10000);
        m_router.close();
        QTRY_VERIFY_WITH_TIMEOUT(m_app.commands(title).contains(QStringLiteral("off")), 10000);
        const QStringList sent = m_app.commands(title);
        QVERIFY2(sent.indexOf(QStringLiteral("on")) < sent.indexOf(QStringLiteral("off")),
            qPrintable(sent.join(' ')));
    }

    void aViewLeftForAnotherAtOnceSwitchesItsCameraOff()
    {
        // Back and straight into a view again, faster than the page's transition out: the first
        // view's leave sequence must not wait for a transition the second one cuts short.
        const QString title = QStringLiteral("Quai de chargement");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.commands(title).contains(QStringLiteral("on")), 10000);
        const QVariant argument = page()->property("argument");
        m_router.close();
        m_router.open(QStringLiteral("/cameraView"), argument);
        const auto switches = [&] {
            QStringList found;
            for (const QString &command : m_app.commands(title)) {
                if (command == QStringLiteral("on") || command == QStringLiteral("off"))
                    found << command;
            }
            return found.join(' ');
        };
        QTRY_COMPARE_WITH_TIMEOUT(switches(), QStringLiteral("on off on"), 10000);
        QTRY_VERIFY(!m_app.busy());
        m_router.close();
        QTRY_COMPARE_WITH_TIMEOUT(switches(), QStringLiteral("on off on off"), 10000);
    }

    void aFailingSwitchOffStillStopsTheCamera_data()
    {
        QTest::addColumn<int>("signal"); // 0: the view is closed
        QTest::newRow("view closed") << 0;
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }

    void aFailingSwitchOffStillStopsTheCamera()
    {
        QFETCH(int, signal);
        // The server's firmware version does not parse: the camera's switch-on and switch-off
        // fail before they write anything, while the picture plays and the moves go out.
        const testsupport::ExpectedWarnings unparsable(
            QRegularExpression(QStringLiteral("Malformed version: \"5\\.1O\"")));
        const QString title = QStringLiteral("Atelier A");
        m_sim->setServerFault(m_sim->scenario().camera(title)->serverId,
            sim::Fault::withStatus(
                200, "root.Properties.Firmware.Version=5.1O\n", QStringLiteral("Firmware")));
        const auto clear = qScopeGuard([this] { m_sim->clearFaults(); });
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        m_app.window->requestActivate();
        QTRY_VERIFY(m_app.window->isActive());

        // A pan held, then the view goes, or the whole client.
        const QPoint arrow = m_app.centreOf(item(QStringLiteral("panLeft")));
        QTest::mousePress(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("panLeft")));
        if (signal == 0) {
            m_router.close();
        } else {
            const QuitSignals quitSignals;
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            QCOMPARE(QCoreApplication::exec(), 0);
            // Quitting closed the window; the next tests need it.
            m_app.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_app.window));
        }

        // The release stops the pan, then the leave sequence stops it again, although the
        // switch-off before it failed.
        const auto sinceThePan = [&] {
            const QStringList sent = m_app.commands(title);
            return sent.mid(sent.lastIndexOf(QStringLiteral("panLeft")));
        };
        QTRY_COMPARE_WITH_TIMEOUT(
            sinceThePan(), (QStringList{"panLeft", "stopCommandLoop", "stopCommandLoop"}), 10000);
        // The failure is reported once the leave is over.
        QTRY_COMPARE(runningDetachedTasks(), 0);
        QTest::mouseRelease(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
    }

    void aServerKilledWhileItsViewIsOpenComesBackAtTheNextOpening()
    {
        // Each attempt while the site is down warns, and so do the commands sent to it: the leave
        // sequence of the view on the killed site may still be dropping its frames, one per
        // retry, after this test, so the warnings stay declared until the end of the program.
        m_afterKill.emplace(QRegularExpression(
            QStringLiteral("^(The stream .* (delivered nothing|failed: )|Command socket not "
                           "connected|Command frame dropped after its retry)")));
        const QString title = QStringLiteral("Parking Nord");
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);

        // The site goes as a killed process goes: every connection drops at once, and nothing
        // answers any more.
        const sim::Scenario bound = m_sim->scenario();
        const quint16 sitePort = quint16(m_sim->supportSiteUrl().port());
        m_sim.reset();
        QQuickItem *notice = item(QStringLiteral("reconnectingLabel"));
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
        // The controls still answer, with nobody to send to.
        const QPoint arrow = m_app.centreOf(item(QStringLiteral("panRight")));
        QTest::mouseClick(m_app.window, Qt::LeftButton, Qt::NoModifier, arrow);
        QVERIFY(notice->isVisible());
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(!m_app.busy());

        // The same site again, on the same addresses and ports: the next opening plays.
        m_sim = std::make_unique<sim::Simulator>(bound);
        m_sim->setSupportSitePort(sitePort);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        QVERIFY(openCamera(title));
        QTRY_VERIFY_WITH_TIMEOUT(player()->property("playing").toBool(), 20000);
        QVERIFY(!item(QStringLiteral("reconnectingLabel"))->isVisible());
        QTRY_VERIFY(m_app.commands(title).contains(QStringLiteral("on")));
        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
    }
};

ORVANTO_GUI_TEST_MAIN(TestCameraViewScreen)
#include "tst_camera_view_screen.moc"
