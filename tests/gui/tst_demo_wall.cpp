// The demo site's wall: every camera that answers plays, the two of the shared P7304 server
// included, with no protocol error at the simulated servers; a stream that its server refuses
// shows why, and is not announced as a reconnection.
#include "sim/fault.h"
#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "view_model/camera_view_session.h"

#include "support/gui_test_main.h"
#include "support/signed_in_app.h"
#include "support/sim_fixture.h"
#include "support/wall_tiles.h"

#include <QQuickItem>

class TestDemoWall : public QObject
{
    Q_OBJECT

private:
    /// The cameras of the demo site that answer: all but the one switched off and the one whose
    /// server reports another MAC address.
    static constexpr int kAnswering = 12;

    /// The describe requests `serverId` received.
    int describes(const QString &serverId) const
    {
        const QList<QJsonObject> events = m_sim->events(QStringLiteral("rtsp"));
        return int(std::count_if(events.begin(), events.end(), [&](const QJsonObject &event) {
            return event.value(QStringLiteral("server")).toString() == serverId
                && event.value(QStringLiteral("event")).toString() == QStringLiteral("describe");
        }));
    }

    /// The model requests the shared P7304 server received.
    int modelReads() const
    {
        const QList<QJsonObject> events = simfixture::httpEvents(*m_sim, QStringLiteral("p7304"));
        return int(std::count_if(events.begin(), events.end(), [](const QJsonObject &event) {
            return event.value(QStringLiteral("query")).toString()
                == QStringLiteral("action=list&group=root.Brand.ProdNbr");
        }));
    }

    static bool shown(QQuickItem *tile, const char *name)
    {
        return tile->findChild<QQuickItem *>(QString::fromLatin1(name))->isVisible();
    }

    SignedInApp m_app;
    std::unique_ptr<sim::Simulator> &m_sim = m_app.sim;
    WallTiles m_wall{m_app};

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_app.start(sim::demoScenario(), &error), qPrintable(error));
    }

    void cleanupTestCase() { QVERIFY(m_app.closeAndSignOut()); }

    void everyAnsweringCameraPlays()
    {
        m_app.click(m_app.item(QStringLiteral("wallButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_wall.wall()->count(), kAnswering, 30000);
        QCOMPARE(m_wall.wall()->pageCount(), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_wall.allPlaying(kAnswering), qPrintable(m_wall.states()), 10000);
        for (const QString &title : {QStringLiteral("Atelier A"), QStringLiteral("Atelier B")}) {
            QQuickItem *tile = m_wall.tile(title);
            QVERIFY(tile);
            const int number = m_sim->scenario().camera(title)->cameraNumber;
            QVERIFY2(WallTiles::addressOf(tile).endsWith(QStringLiteral("&camera=%1").arg(number)),
                qPrintable(WallTiles::addressOf(tile)));
        }
        QCOMPARE(m_sim->events(QStringLiteral("protocolError")), QList<QJsonObject>());

        // Each Axis server's model is read once, for all its cameras; the wall sends nothing
        // else to a camera.
        QHash<QString, int> modelReads;
        for (const QJsonObject &request : m_sim->events(QStringLiteral("http"))) {
            if (request.value(QStringLiteral("query")).toString()
                == QStringLiteral("action=list&group=root.Brand.ProdNbr"))
                ++modelReads[request.value(QStringLiteral("server")).toString()];
        }
        QCOMPARE(modelReads.value(QStringLiteral("p7304")), 1);
        for (auto reads = modelReads.cbegin(); reads != modelReads.cend(); ++reads)
            QVERIFY2(reads.value() == 1, qPrintable(reads.key()));
        QVERIFY(m_sim->events(QStringLiteral("frame")).isEmpty());
        QVERIFY(m_sim->events(QStringLiteral("tcp")).isEmpty());

        // Away from the buttons, whose tips would cover a tile.
        QTest::mouseMove(m_app.window, {m_app.window->width() / 2, m_app.window->height() - 20});
        QTest::qWait(1000);
        m_app.screenshot(QStringLiteral("camera-wall-demo.png"));
    }

    void aCameraViewTakesTheModelTheWallRead()
    {
        QCOMPARE(modelReads(), 1);
        m_app.click(m_wall.tile(QStringLiteral("Atelier B")));
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/cameraView"));
        QTRY_VERIFY(!m_app.busy());
        auto *session
            = m_app.currentPage()->findChild<CameraViewSession *>(QStringLiteral("session"));
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(
            session->maskedStreamAddress().endsWith(QStringLiteral("&camera=2")), 10000);
        QVERIFY(m_sim->cameraState(QStringLiteral("p7304"), 2)->power);
        QCOMPARE(modelReads(), 1);

        m_app.router.close();
        QTRY_COMPARE(m_app.router.currentPath(), QStringLiteral("/camerasList"));
        QTRY_VERIFY(!m_app.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim->cameraState(QStringLiteral("p7304"), 2)->power, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_wall.allPlaying(kAnswering), qPrintable(m_wall.states()), 10000);
    }

    void aRefusedStreamShowsWhy()
    {
        // Each refusal warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* was refused: RTSP status 404$")));
        const QString title = QStringLiteral("Hangar");
        const QString server = m_sim->scenario().camera(title)->serverId;
        // The wall goes, the server starts refusing its streams, and the wall comes back.
        m_wall.wall()->setShown(false);
        QTRY_VERIFY(m_wall.tiles().isEmpty());
        m_sim->setServerFault(server, sim::Fault::refuseRtsp(404));
        m_wall.wall()->setShown(true);
        QTRY_VERIFY(m_wall.tile(title));
        QQuickItem *tile = m_wall.tile(title);
        auto *refused = tile->findChild<QQuickItem *>(QStringLiteral("tileRefused"));
        QTRY_VERIFY_WITH_TIMEOUT(refused->isVisible(), 10000);
        QCOMPARE(refused->property("text").toString(), QStringLiteral("Flux refusé (404)"));
        m_app.screenshot(QStringLiteral("camera-wall-refused.png"));

        // Asked again at the slowest step only, never announced as a reconnection.
        const int asked = describes(server);
        for (int i = 0; i < 50; ++i) {
            QTest::qWait(100);
            QVERIFY(!shown(tile, "tileReconnecting"));
            QVERIFY(!shown(tile, "tileWaiting"));
            QVERIFY(refused->isVisible());
        }
        QCOMPARE(describes(server), asked);

        m_sim->clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(WallTiles::playerOf(tile)->property("playing").toBool(), 20000);
        QVERIFY(!refused->isVisible());
    }
};

ORVANTO_GUI_TEST_MAIN(TestDemoWall)
#include "tst_demo_wall.moc"
