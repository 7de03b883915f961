// The camera wall against a simulated site of 20 cameras: nine live pictures at once, pages that
// stop what they hide, a click into the camera view and back, a stalled tile that recovers, and
// nothing sent to a camera from the wall.
#include "data/store/key_value_store.h"
#include "fault.h"
#include "generated_sites.h"
#include "settings/settings.h"
#include "simulator.h"
#include "view_model/camera_wall_model.h"

#include "support/app_window.h"
#include "support/gui_test_main.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/video_test_window.h"

#include <QQuickItem>
#include <QSet>

class TestCameraWall : public QObject
{
    Q_OBJECT

private:
    QQuickItem *page() const { return m_app.currentPage(); }

    QList<QQuickItem *> items(const QString &name) const { return m_app.items(name); }

    CameraWallModel *wall() const
    {
        return page()->findChild<CameraWallModel *>(QStringLiteral("wallModel"));
    }

    /// The tiles on screen, in the wall's order.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> found;
        for (QQuickItem *surface : items(QStringLiteral("tileSurface")))
            found << surface->parentItem();
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("index").toInt() < b->property("index").toInt();
        });
        return found;
    }

    static QObject *playerOf(QQuickItem *tile)
    {
        return tile->property("player").value<QObject *>();
    }

    bool allPlaying(int count) const
    {
        const QList<QQuickItem *> shown = tiles();
        return shown.size() == count && std::all_of(shown.begin(), shown.end(), [](auto *tile) {
            return playerOf(tile)->property("playing").toBool();
        });
    }

    QString tileStates() const
    {
        QStringList states;
        for (QQuickItem *tile : tiles()) {
            const QObject *player = playerOf(tile);
            states << tile->property("title").toString() + QLatin1Char('=')
                    + (player->property("playing").toBool()
                            ? QStringLiteral("playing")
                            : player->property("errorString").toString());
        }
        return QStringLiteral("page %1 of %2, %3 cameras: ")
                   .arg(wall()->page())
                   .arg(wall()->pageCount())
                   .arg(wall()->count())
            + states.join(QStringLiteral(", "));
    }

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

    std::unique_ptr<sim::Simulator> m_sim;
    AppWindow m_app;
    Router &m_router = m_app.router;

private Q_SLOTS:
    void initTestCase()
    {
        // 17 of its 20 cameras answer: two pages of a 3x3 wall.
        m_sim = std::make_unique<sim::Simulator>(sim::largeSiteScenario(20));
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        simfixture::useSite(m_sim->supportSiteUrl(), m_sim->scenario());
        simfixture::storeSignIn(m_sim->scenario().accounts.first());
        QVERIFY(m_app.load(QStringLiteral("/camerasList")));
    }

    void cleanupTestCase()
    {
        QVERIFY(m_app.close());
        runTask(KeyValueStore::instance().removeAll());
    }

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
            const QString address = tile->findChild<QObject *>(QStringLiteral("tileStream"))
                                        ->property("maskedAddress")
                                        .toString();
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
};

ORVANTO_GUI_TEST_MAIN(TestCameraWall)
#include "tst_camera_wall.moc"
