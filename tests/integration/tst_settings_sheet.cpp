// The settings sheet's actions against the simulated camera servers: the relay ports behind
// "Action 1" and "Action 2", momentary relays, the restart, the quality stops, and the open state
// that outlives a camera view.
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_test_http.h"
#include "support/test_main.h"

#include "data/store/key_value_store.h"
#include "model/camera/camera_factory.h"
#include "model/camera_models/camera_axis.h"
#include "utils/task.h"
#include "view_model/camera_state_handle.h"
#include "view_model/router.h"
#include "view_model/setting_modal_controller.h"
#include "view_model/state_container.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace {

// The words portSwitches() captures after "Active=" in a query. The expected lists are built from
// them, so they must match the server's spelling exactly.
const QString kOpen = QStringLiteral("open");
const QString kClosed = QStringLiteral("closed");

} // namespace

// One simulator serves every row, so a row must not depend on what earlier ones left behind.
// init() empties the event log for that, and restart() counts from a value it reads first.
class TestSettingsSheet : public QObject
{
    Q_OBJECT

private:
    // Null until initTestCase() has started the simulator. Qt Test runs cleanupTestCase() even
    // when that start failed, so cleanupTestCase() must not use this pointer.
    std::unique_ptr<sim::Simulator> m_sim;

    // Takes a copy of the record of a scenario camera of that type on that server, changes the
    // copy and builds a new camera from it. The scenario's own camera keeps its title and relay
    // type for the next row.
    std::shared_ptr<Camera> makeCamera(
        const QString &type, const QString &serverId, const QString &relayType)
    {
        CameraRecord record
            = simfixture::cameraOnServer(m_sim->scenario(), type, serverId)->record();
        // Puts the row's choices in the title, for example "Vorel@p7304/Poussoir".
        record.title = type + QLatin1Char('@') + serverId + QLatin1Char('/') + relayType;
        record.relayType = relayType;
        return CameraFactory::createCamera(record);
    }

    /// The camera view's state for that camera, its server connection set up as the view does.
    static std::shared_ptr<const CameraState> opened(const std::shared_ptr<Camera> &camera)
    {
        const auto state = std::make_shared<const CameraState>(
            CameraState::fromCamera(camera).copyWith({.ip = camera->lan()}));
        // Only a CameraAxis has a server connection to set up here; another camera gets its state
        // back unchanged. The task has finished before the state is returned, so a sheet made from
        // it can switch relays at once. Without this step a switch fails with "Relay control not
        // initialized".
        if (auto *axis = camera->as<CameraAxis>())
            runTask(axis->init(simfixture::cameraLogin(), *state, simfixture::signedIn()));
        return state;
    }

    /// The I/O-port switches server `serverId` received, in order: "port=open" or "port=closed".
    QStringList portSwitches(const QString &serverId) const
    {
        // Queries that do not switch a port are passed over, so other requests to the server do
        // not disturb the list. A query containing "IOPort.I3.Output.Active=open" becomes
        // "3=open". The pattern takes a single digit, so a port numbered 10 or more would not be
        // found.
        QStringList switches;
        for (const QString &query : simfixture::httpQueries(*m_sim, serverId)) {
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("IOPort\\.I(\\d)\\.Output\\.Active=(\\w+)"))
                      .match(query);
            if (match.hasMatch())
                switches << match.captured(1) + QLatin1Char('=') + match.captured(2);
        }
        return switches;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        m_sim = simfixture::start(
            simfixture::threeServerSite(93, QStringLiteral("settings")), &error);
        // A null simulator means the start failed. The check returns before the lines below
        // dereference it, and Qt Test then runs none of the test functions.
        QVERIFY2(m_sim, qPrintable(error));
        simfixture::usePardexLoginOf(m_sim->scenario());
        simfixture::storeSignIn(m_sim->scenario().accounts.first());
    }

    void init() { m_sim->clearEvents(); }

    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }

    // "relay" is the sheet's index, 0 for Action 1 and 1 for Action 2; "port" is the number the
    // server must receive. On the P7304 the two differ by 2, so relay 1 is port 3; on the P7214
    // they are equal.
    void relayPorts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<int>("relay");
        QTest::addColumn<int>("port");
        // A "P7304" that also powers the cameras keeps its first two ports.
        QTest::newRow("P7304: Action 1 is port 2") << "Vorel"
                                                   << "p7304" << 0 << 2;
        QTest::newRow("P7304: Action 2 is port 3") << "Vorel"
                                                   << "p7304" << 1 << 3;
        QTest::newRow("P7214: Action 1 is port 0") << "TARSEL"
                                                   << "single" << 0 << 0;
        QTest::newRow("P7214: Action 2 is port 1") << "TARSEL"
                                                   << "single" << 1 << 1;
    }

    // Switches one relay on and off again, and checks each step both in the sheet and at the
    // server. "Interrupteur" is used because it stays on until the second toggle; a momentary
    // relay would release itself in between.
    void relayPorts()
    {
        QFETCH(QString, type);
        QFETCH(QString, serverId);
        QFETCH(int, relay);
        QFETCH(int, port);
        // Declared before the sheet, which is given its address, so that it is destroyed after it.
        StateContainer state;
        SettingModalController sheet(&state,
            state.cameraViewModel(
                opened(makeCamera(type, serverId, QStringLiteral("Interrupteur")))));
        // Drops the events logged while opened() set up the connection.
        m_sim->clearEvents();
        QVERIFY(sheet.hasRelays());
        QVERIFY(!sheet.isRelayOn(0) && !sheet.isRelayOn(1));

        sheet.toggleRelay(relay);
        QTRY_VERIFY(sheet.isRelayOn(relay));
        // 1 - relay is the other switch: 1 for relay 0, and 0 for relay 1. It must not follow its
        // neighbour.
        QVERIFY(!sheet.isRelayOn(1 - relay));
        // toggleRelay() returns before the server has acted, hence the retrying checks. Waiting
        // for the port here also keeps the second toggle from being sent before the first has
        // arrived.
        QTRY_VERIFY(m_sim->ioPortActive(serverId, port));
        sheet.toggleRelay(relay);
        QTRY_VERIFY(!sheet.isRelayOn(relay));
        // Compares the whole list, so a repeated, missing or swapped request fails too. For relay
        // 1 on the P7304 it must be "3=open", then "3=closed".
        QTRY_COMPARE(portSwitches(serverId),
            (QStringList{QString::number(port) + QLatin1Char('=') + kOpen,
                QString::number(port) + QLatin1Char('=') + kClosed}));
        QVERIFY(!m_sim->ioPortActive(serverId, port));
    }

    void momentaryRelays_data()
    {
        QTest::addColumn<QString>("relayType");
        QTest::addColumn<bool>("momentary");
        QTest::newRow("Poussoir") << "Poussoir" << true;
        QTest::newRow("CornActiv") << "CornActiv" << true;
        QTest::newRow("Interrupteur stays on") << "Interrupteur" << false;
    }

    // Toggles Action 2, which is port 3 on this server, and takes the times from the sheet's own
    // change signals. Polling would add its interval to the measured duration.
    void momentaryRelays()
    {
        QFETCH(QString, relayType);
        QFETCH(bool, momentary);
        const QString serverId = QStringLiteral("p7304");
        StateContainer state;
        SettingModalController sheet(&state,
            state.cameraViewModel(
                opened(makeCamera(QStringLiteral("Vorel"), serverId, relayType))));
        m_sim->clearEvents();
        // When the switch shows the relay on, and when it shows it off again.
        QElapsedTimer clock;
        // -1 means "not seen yet". Each time is written once: the first signal with the relay on
        // sets onAt, and the first one after it with the relay off sets offAt. An "off" before any
        // "on" is ignored.
        qint64 onAt = -1;
        qint64 offAt = -1;
        connect(&sheet, &SettingModalController::stateChanged, this, [&] {
            if (sheet.action2() && onAt < 0)
                onAt = clock.elapsed();
            if (!sheet.action2() && onAt >= 0 && offAt < 0)
                offAt = clock.elapsed();
        });
        clock.start();
        sheet.toggleRelay(1);
        QTRY_VERIFY(onAt >= 0);
        if (momentary) {
            // The wait is longer than the 2000 ms limit below, so a release that is somewhat late
            // fails with its measured time and not with a bare time-out. With onAt at 40 and offAt
            // at 1060 the difference is 1020, which passes.
            QTRY_VERIFY_WITH_TIMEOUT(offAt >= 0, 3000);
            // The release waits its full second, and not much more.
            QVERIFY2(offAt - onAt >= 1000, qPrintable(QString::number(offAt - onAt)));
            QVERIFY2(offAt - onAt < 2000, qPrintable(QString::number(offAt - onAt)));
            QTRY_COMPARE(portSwitches(serverId), (QStringList{"3=" + kOpen, "3=" + kClosed}));
            QVERIFY(!m_sim->ioPortActive(serverId, 3));
        } else {
            // Half a second longer than a momentary relay stays on, so a release sent by mistake
            // would have shown by now.
            QTest::qWait(1500);
            QCOMPARE(offAt, -1);
            QCOMPARE(portSwitches(serverId), QStringList{"3=" + kOpen});
            QVERIFY(m_sim->ioPortActive(serverId, 3));
            // Switches the relay back by hand, which also leaves port 3 inactive on the simulator
            // the other rows share.
            sheet.toggleRelay(1);
            QTRY_VERIFY(!m_sim->ioPortActive(serverId, 3));
        }
    }

    void failuresLeaveTheSwitchesAsTheyWere_data()
    {
        // "relays" decides two things in the test: which server the camera is on, and what
        // hasRelays() must answer.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("relays");
        QTest::addColumn<QString>("failure"); // as logged: nobody waits for a switch
        // Before the camera's server connection is set up there is no relay control yet.
        QTest::newRow("server not set up") << "TARSEL" << true << "Relay control not initialized";
        QTest::newRow("camera without relays")
            << "Pardex1" << false << "This camera does not support Relays";
    }

    // Builds the state directly with fromCamera() and not through opened(), so the server
    // connection is never set up. That is what makes the "server not set up" row fail.
    void failuresLeaveTheSwitchesAsTheyWere()
    {
        QFETCH(QString, type);
        QFETCH(bool, relays);
        QFETCH(QString, failure);
        const QString serverId = relays ? QStringLiteral("single") : QStringLiteral("pardex");
        StateContainer state;
        SettingModalController sheet(&state,
            state.cameraViewModel(std::make_shared<const CameraState>(
                CameraState::fromCamera(makeCamera(type, serverId, QStringLiteral("Poussoir"))))));
        QCOMPARE(sheet.hasRelays(), relays);
        QSignalSpy changes(&sheet, &SettingModalController::stateChanged);
        // Each call accounts for one message, and both toggles must log one, hence the pair. Qt
        // Test fails the function if an expected message never comes, so this also proves that
        // each failure is reported.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(failure));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(failure));
        sheet.toggleRelay(0);
        sheet.toggleRelay(1);
        // Both switches have failed once nothing started is still running.
        QTRY_COMPARE(runningDetachedTasks(), 0);
        QCOMPARE(changes.size(), 0);
        QVERIFY(!sheet.action1() && !sheet.action2());
        QVERIFY(portSwitches(serverId).isEmpty());
    }

    void restart_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("serverId");
        QTest::newRow("Axis server") << "TARSEL"
                                     << "single";
        QTest::newRow("Pardex controller") << "Pardex1"
                                           << "pardex";
    }

    // Follows a restart from the open sheet to the server. The router starts with the camera view
    // on top of the list, so that leaving the view can be seen in its paths.
    void restart()
    {
        QFETCH(QString, type);
        QFETCH(QString, serverId);
        RouteObserver observer;
        Router router(&observer);
        router.go(QStringLiteral("/camerasList"));
        StateContainer state;
        runTask(state.userViewModel()->fetchCredentials());
        const auto camera = makeCamera(type, serverId, QStringLiteral("Poussoir"));
        const auto viewState = std::make_shared<const CameraState>(
            CameraState::fromCamera(camera).copyWith({.ip = camera->lan()}));
        router.open(
            QStringLiteral("/cameraView"), QVariant::fromValue(CameraStateHandle(viewState)));
        SettingModalController sheet(&state, state.cameraViewModel(viewState));
        sheet.setRouter(&router);
        sheet.toggleModalSettings();
        QVERIFY(sheet.isSettingsOpen());
        // The simulator's count may already include restarts from elsewhere, so only the
        // difference from this value is compared.
        const int before = m_sim->restartCount(serverId);

        // The button closes the sheet, then asks; nothing is sent before the confirmation.
        QSignalSpy asked(&sheet, &SettingModalController::restartConfirmationRequested);
        // Starts as true, so the check below fails if the signal never comes. The slot reads the
        // state during the signal, because after restart() has returned the order of closing and
        // asking can no longer be told.
        bool openWhenAsked = true;
        connect(&sheet, &SettingModalController::restartConfirmationRequested, this,
            [&] { openWhenAsked = sheet.isSettingsOpen(); });
        sheet.restart();
        QCOMPARE(asked.size(), 1);
        QVERIFY(!openWhenAsked);

        sheet.confirmRestart();
        // Checked without waiting: the camera view must be gone when confirmRestart() returns,
        // whether or not the server has received the request.
        QCOMPARE(router.paths(), QStringList{QStringLiteral("/camerasList")});
        QTRY_COMPARE(m_sim->restartCount(serverId), before + 1);
        QVERIFY(!sheet.isSettingsOpen());
        // Once a later request has reached the server, everything sent before it has too: the
        // confirmed restart was the only one.
        const sim::ServerConfig *config = m_sim->scenario().server(serverId);
        simtest::send(simtest::requestTo(
            simtest::httpUrl(config->lanAddress, config->webPort), QStringLiteral("/")));
        QCOMPARE(m_sim->restartCount(serverId), before + 1);
    }

    void qualityStops_data()
    {
        QTest::addColumn<double>("sliderValue");
        QTest::addColumn<VideoQuality>("quality");
        QTest::newRow("0") << 0.0 << VideoQuality::low;
        QTest::newRow("1") << 1.0 << VideoQuality::medium;
        QTest::newRow("2") << 2.0 << VideoQuality::high;
        QTest::newRow("3") << 3.0 << VideoQuality::extreme;
        // Only the exact values 0, 1 and 2 select the lower qualities. 1.5 is not rounded to a
        // neighbour but gives the highest one.
        QTest::newRow("between stops") << 1.5 << VideoQuality::extreme;
    }

    void qualityStops()
    {
        QFETCH(double, sliderValue);
        QFETCH(VideoQuality, quality);
        StateContainer state;
        SettingModalController sheet(&state,
            state.cameraViewModel(std::make_shared<const CameraState>(
                CameraState::fromCamera(makeCamera(QStringLiteral("Vorel"), QStringLiteral("p7304"),
                    QStringLiteral("Poussoir"))))));
        // Start from another quality, so that every row changes it.
        sheet.setVideoQuality(quality == VideoQuality::low ? 3 : 0);
        QTRY_VERIFY(sheet.videoQuality() != videoQualityPosition(quality));
        sheet.setVideoQuality(sliderValue);
        QTRY_COMPARE(sheet.videoQuality(), videoQualityPosition(quality));
        // The left side looks the label up by slider position and the right side by the enum's
        // number, so the two orders must agree. For high both must give "Elevée", at index 2.
        QCOMPARE(sheet.videoQualityLabels().at(sheet.videoQuality()),
            (QStringList{"Faible", "Moyenne", "Elevée", "Excellente"}).at(int(quality)));
    }

    // The inner block destroys the first sheet before the second is made. The open state can
    // therefore only come from the StateContainer they share.
    void theOpenSheetOutlivesTheCameraView()
    {
        StateContainer state;
        const auto camera = makeCamera(
            QStringLiteral("TARSEL"), QStringLiteral("single"), QStringLiteral("Poussoir"));
        {
            SettingModalController first(&state,
                state.cameraViewModel(
                    std::make_shared<const CameraState>(CameraState::fromCamera(camera))));
            QVERIFY(!first.isSettingsOpen());
            first.toggleModalSettings();
        }
        SettingModalController next(&state,
            state.cameraViewModel(
                std::make_shared<const CameraState>(CameraState::fromCamera(camera))));
        QVERIFY(next.isSettingsOpen());
        next.toggleModalSettings();
        QVERIFY(!next.isSettingsOpen());
        // Reads the shared state itself, to show that closing went through to it and not just to
        // the sheet.
        QVERIFY(!state.modalViewModel()->state().isSettingsOpen);
    }
};

ORVANTO_TEST_MAIN(TestSettingsSheet)
#include "tst_settings_sheet.moc"
