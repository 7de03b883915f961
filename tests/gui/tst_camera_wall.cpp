// The camera wall against a simulated site of 20 cameras: nine live pictures at once, pages that
// stop what they hide, a click into the camera view and back, a stalled tile that recovers,
// nothing sent to a camera from the wall, and nothing to another device at a camera's lan.
#include "sim/fault.h"
#include "sim/generated_sites.h"
#include "settings/settings.h"
#include "sim/simulator.h"
#include "view_model/camera_wall_model.h"

#include "support/gui_test_main.h"
#include "support/signed_in_app.h"
#include "support/sim_fixture.h"
#include "support/video_test_window.h"
#include "support/wall_tiles.h"

#include <QQuickItem>
#include <QSet>

class TestCameraWall : public QObject
{
    Q_OBJECT

private:
    QQuickItem *page() const { return m_app.currentPage(); }

    QList<QQuickItem *> items(const QString &name) const { return m_app.items(name); }

    CameraWallModel *wall() const { return m_wall.wall(); }
    QList<QQuickItem *> tiles() const { return m_wall.tiles(); }
    static QObject *playerOf(QQuickItem *tile) { return WallTiles::playerOf(tile); }
    bool allPlaying(int count) const { return m_wall.allPlaying(count); }
    QString tileStates() const { return m_wall.states(); }

    /// The stream connections each server holds open, from its connect and close events.
    QHash<QString, int> openStreams() const
    {
        QHash<QString, int> open;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("rtsp"))) {
            const QString server = event.value(QStringLiteral("server")).toString();
            const QString kind = event.value(QStringLiteral("event")).toString();
            if (kind == QStringLiteral("connected"))
                ++open[server];
            else if (kind == QStringLiteral("closed"))
                --open[server];
        }
        return open;
    }

    /// The stream connections open at `servers`, or at every server when empty.
    int openStreamsOf(const QSet<QString> &servers) const
    {
        int total = 0;
        const QHash<QString, int> open = openStreams();
        for (auto it = open.begin(); it != open.end(); ++it)
            total += servers.isEmpty() || servers.contains(it.key()) ? it.value() : 0;
        return total;
    }

    QString serverOf(QQuickItem *tile) const
    {
        return m_sim->scenario().camera(tile->property("title").toString())->serverId;
    }

    void click(QQuickItem *target) { m_app.click(target); }

    /// The camera whose server answers over the internet only.
    QString internetOnlyCamera() const
    {
        for (const sim::CameraConfig &camera : m_sim->scenario().accounts.first().cameras) {
            const sim::ServerConfig *server = m_sim->scenario().server(camera.serverId);
            if (server->isAxis() && !server->answersAtLan && server->answersAtWan)
                return camera.title;
        }
        return {};
    }

    /// The connection checks the other device has answered.
    int otherDeviceChecks() const
    {
        const QList<QJsonObject> requests = m_otherDevice->events(QStringLiteral("http"));
        return int(std::count_if(requests.begin(), requests.end(), [](const QJsonObject &event) {
            return event.value(QStringLiteral("check")).toBool();
        }));
    }

    std::unique_ptr<sim::Simulator> m_otherDevice;
    SignedInApp m_app;
    std::unique_ptr<sim::Simulator> &m_sim = m_app.sim;
    Router &m_router = m_app.router;
    WallTiles m_wall{m_app};

private Q_SLOTS:
    void initTestCase()
    {
        // 17 of its 20 cameras answer: two pages of a 3x3 wall.
        QString error;
        QVERIFY2(m_app.startSite(sim::largeSiteScenario(20), &error), qPrintable(error));
        QVERIFY(!internetOnlyCamera().isEmpty());
        // Another device at the lan of that camera, whose server answers only at its wan. Its
        // MAC address comes slowly: for that while the lan has answered and is not verified.
        const QString serverId = m_sim->scenario().camera(internetOnlyCamera())->serverId;
        m_otherDevice = std::make_unique<sim::Simulator>(simfixture::otherDeviceAt(
            m_sim->scenario(), serverId, m_sim->scenario().server(serverId)->lanAddress, 1500));
        QVERIFY2(m_otherDevice->start(&error), qPrintable(error));
        QVERIFY(m_app.signIn());
    }

    void cleanupTestCase() { QVERIFY(m_app.closeAndSignOut()); }

    void aThreeByThreeWallPlaysNineStreams()
    {
        QVERIFY(!wall()->isShown());
        m_sim->clearEvents();
        click(items(QStringLiteral("wallButton")).first());
        QVERIFY(wall()->isShown());
        // Answering cameras join the wall as their checks pass; by default the largest layout
        // that fits the window holds them.
        QTRY_COMPARE_WITH_TIMEOUT(wall()->count(), 17, 30000);
        QCOMPARE(wall()->columns(), 4);
        wall()->setLayout(3);
        QCOMPARE(wall()->pageCount(), 2);

        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
        QTest::qWait(1000);
        const QImage shot = m_app.window->grabWindow().convertToFormat(QImage::Format_RGB32);
        for (QQuickItem *tile : tiles()) {
            // The picture above the title bar.
            const QRectF area = tile->mapRectToScene(
                QRectF(0, 0, tile->width(), tile->height() - 40).adjusted(4, 4, -4, -4));
            const double lit = nonBlackShare(shot, area.toRect());
            QVERIFY2(lit > 0.002,
                qPrintable(tile->property("title").toString() + ": " + QString::number(lit)));
        }
        m_app.screenshot(QStringLiteral("camera-wall-3x3.png"));

        // Watching sends nothing to a camera: no command, not even a command connection.
        QVERIFY(m_sim->events(QStringLiteral("frame")).isEmpty());
        QVERIFY(m_sim->events(QStringLiteral("tcp")).isEmpty());
        for (QQuickItem *tile : tiles()) {
            const QString address = WallTiles::addressOf(tile);
            QVERIFY2(!address.contains(m_sim->scenario().accounts.first().cameraPassword),
                qPrintable(address));
        }

        // The choices are kept: a new wall over the same store reads them back.
        CameraWallModel stored;
        stored.start();
        QTRY_VERIFY(stored.isShown());
        QTRY_COMPARE(stored.layout(), 3);
    }

    void pagesStopTheStreamsTheyHide()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
        QSet<QString> firstPage;
        for (QQuickItem *tile : tiles())
            firstPage << serverOf(tile);

        click(items(QStringLiteral("nextPage")).first());
        QCOMPARE(wall()->page(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(8), qPrintable(tileStates()), 60000);
        QSet<QString> secondPage;
        for (QQuickItem *tile : tiles())
            secondPage << serverOf(tile);
        QVERIFY(!firstPage.intersects(secondPage));
        QTRY_VERIFY_WITH_TIMEOUT(openStreamsOf(firstPage) == 0, 10000);

        click(items(QStringLiteral("previousPage")).first());
        QCOMPARE(wall()->page(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
    }

    void aClickOpensTheCameraAndBackReturnsToTheWall()
    {
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
        QQuickItem *first = tiles().first();
        const QString title = first->property("title").toString();
        click(first);
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/cameraView"));
        QTRY_VERIFY(!m_app.busy());
        QCOMPARE(page()->property("argument").value<CameraStateHandle>().title(), title);
        // The wall behind the view plays nothing.
        QTRY_VERIFY_WITH_TIMEOUT(openStreamsOf({}) <= 1, 15000);

        m_router.close();
        QTRY_COMPARE(m_router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(!m_app.busy());
        QVERIFY(wall()->isShown());
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
    }

    void aStalledTileRecovers()
    {
        // Each attempt while stalled warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* (delivered nothing|failed: )")));
        QTRY_VERIFY2_WITH_TIMEOUT(allPlaying(9), qPrintable(tileStates()), 60000);
        // A camera alone on its server, so that the others keep playing.
        QQuickItem *stalled = nullptr;
        for (QQuickItem *tile : tiles()) {
            if (m_sim->scenario().camera(tile->property("title").toString())->type
                == QStringLiteral("Pardex1"))
                stalled = tile;
        }
        QVERIFY(stalled);
        auto *notice = stalled->findChild<QQuickItem *>(QStringLiteral("tileReconnecting"));
        m_sim->setServerFault(serverOf(stalled), sim::Fault::stallRtsp());
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        m_app.screenshot(QStringLiteral("camera-wall-reconnecting.png"));
        m_sim->clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 40000);
        QTRY_VERIFY_WITH_TIMEOUT(playerOf(stalled)->property("playing").toBool(), 10000);
    }

    void aTileNeverStreamsFromAnUnverifiedLan()
    {
        const QString title = internetOnlyCamera();
        wall()->setShown(true);
        wall()->setLayout(3);
        QTRY_COMPARE_WITH_TIMEOUT(wall()->count(), 17, 30000);
        QQuickItem *tile = nullptr;
        for (int page = 0; page < wall()->pageCount() && !tile; ++page) {
            wall()->setPage(page);
            tile = m_wall.tile(title);
        }
        QVERIFY(tile);
        // Its lan answers every check, unverified until its MAC address comes, while the tile is
        // on screen.
        const int checks = otherDeviceChecks();
        QTRY_VERIFY_WITH_TIMEOUT(otherDeviceChecks() >= checks + 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(playerOf(tile)->property("playing").toBool(), 10000);
        const sim::ServerConfig &server
            = *m_sim->scenario().server(m_sim->scenario().camera(title)->serverId);
        QVERIFY2(WallTiles::addressOf(tile).contains(QLatin1Char('@') + server.wanAddress + ':'),
            qPrintable(WallTiles::addressOf(tile)));

        // Over the whole run nothing but the checks reached it: no stream and its login, not
        // even the server model's read.
        QCOMPARE(m_otherDevice->events(QStringLiteral("rtsp")), QList<QJsonObject>());
        for (const QJsonObject &request : m_otherDevice->events(QStringLiteral("http"))) {
            const QString query = request.value(QStringLiteral("query")).toString();
            QVERIFY2(request.value(QStringLiteral("check")).toBool()
                    || query == QStringLiteral("action=list&group=Network.eth0.MACAddress"),
                qPrintable(query));
        }
    }
};

ORVANTO_GUI_TEST_MAIN(TestCameraWall)
#include "tst_camera_wall.moc"
