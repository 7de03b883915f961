// The light control and the presets against the simulated camera servers: the time-of-day rule at
// its boundaries on a hand-driven clock, taps during the first 2 s, leaving before the rule runs,
// and the presets sheet's cards.
#include "support/manual_control_clock.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "model/camera/camera_factory.h"
#include "model/camera_features/on_off_camera.h"
#include "view_model/camera_view_session.h"
#include "view_model/controls/light_controller.h"
#include "view_model/controls/presets_controller.h"
#include "view_model/state_container.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <memory>

using namespace std::chrono_literals;

namespace {

// Each type occurs once, because the tests look a camera up by its type alone, both to connect to
// it and to find its server id and number.
sim::Scenario scenario()
{
    sim::AccountConfig account = simfixture::threeServerAccount(91, QStringLiteral("light"));
    const auto camera = simfixture::cameraOfType;
    // Pellam's light starts on, Pardex1's starts off.
    account.cameras = {camera(QStringLiteral("Pellam"), QStringLiteral("single"), 1),
        camera(QStringLiteral("Vorel"), QStringLiteral("p7304"), 2),
        camera(QStringLiteral("Pardex1"), QStringLiteral("pardex"), 1)};
    return simfixture::scenarioOf(account);
}

// The format wants two digits for each part, as in "07:59"; text that does not match gives an
// invalid time.
QTime at(const QString &hhmm)
{
    return QTime::fromString(hhmm, QStringLiteral("hh:mm"));
}

} // namespace

// One simulated site and one clock serve all tests, while each row makes its own controller from a
// freshly connected camera. The clock drives the controllers' timers, but commands still travel to
// the simulator in real time, hence a settle() after each step and before the command list is
// read.
class TestLightAndPresets : public QObject
{
    Q_OBJECT

private:
    simfixture::CameraSite m_site;
    // Refers to the pointer inside m_site, not to the simulator, so it stays correct when start()
    // fills that pointer later. m_site must be declared first.
    std::unique_ptr<sim::Simulator> &m_sim = m_site.sim;
    ManualControlClock m_clock;

    /// The camera of that type, its command channel open as the camera view opens it.
    std::shared_ptr<Camera> connected(const QString &type)
    {
        auto camera = m_site.connect(type);
        // Switched on, as the camera view does, so that the simulated camera acts.
        if (auto *onOff = camera->as<OnOffCamera>())
            runTask(onOff->on());
        // Drops what connecting and switching on have logged, so that a test's command list starts
        // empty.
        m_sim->clearEvents();
        return camera;
    }

    /// The commands the camera under test received, in order, of those named `kind`.
    QStringList commands(const QStringList &kind) const
    {
        QStringList names = m_site.commands();
        // Removes the other names in place; order and repeats are kept, so a command sent twice
        // shows up as two entries.
        names.removeIf([&kind](const QString &name) { return !kind.contains(name); });
        return names;
    }

    // Lists both commands together, so that a wrong one or a wrong order is seen as well as a
    // missing one.
    QStringList lightCommands() const
    {
        return commands({QStringLiteral("lightOn"), QStringLiteral("lightOff")});
    }

    /// Lets the commands in flight arrive.
    static void settle() { QTest::qWait(150); }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_site.start(scenario(), &error), qPrintable(error));
    }

    void init() { m_clock.advance(10s); }

    void timeOfDayRule_data()
    {
        // Day runs from 08:00 up to but not including 17:00, which the rows pin a minute apart:
        // 16:59 is day, 17:00 is night. An empty "sent" stands for no command at all.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("shownAfter");
        // Pellam's light starts on: switched off in the day only.
        QTest::newRow("on at start, 07:59") << "Pellam"
                                            << "07:59"
                                            << "" << true;
        QTest::newRow("on at start, 08:00") << "Pellam"
                                            << "08:00"
                                            << "lightOff" << false;
        QTest::newRow("on at start, 16:59") << "Pellam"
                                            << "16:59"
                                            << "lightOff" << false;
        QTest::newRow("on at start, 17:00") << "Pellam"
                                            << "17:00"
                                            << "" << true;
        // Pardex1's light starts off: switched on at night only.
        QTest::newRow("off at start, 07:59") << "Pardex1"
                                             << "07:59"
                                             << "lightOn" << true;
        QTest::newRow("off at start, 08:00") << "Pardex1"
                                             << "08:00"
                                             << "" << false;
        QTest::newRow("off at start, 16:59") << "Pardex1"
                                             << "16:59"
                                             << "" << false;
        QTest::newRow("off at start, 17:00") << "Pardex1"
                                             << "17:00"
                                             << "lightOn" << true;
    }

    void timeOfDayRule()
    {
        QFETCH(QString, type);
        QFETCH(QString, time);
        QFETCH(QString, sent);
        QFETCH(bool, shownAfter);
        const auto camera = connected(type);
        // Must come before the controller is made, because the controller notes the hour in its
        // constructor.
        m_clock.setLocalTime(at(time));
        LightController light(camera, m_clock);
        const bool shownFirst = type == QLatin1String("Pellam");
        QCOMPARE(light.isLightOn(), shownFirst);

        // Nothing before the 2 s are over.
        m_clock.advance(1999ms);
        // Proving that nothing was sent takes a real wait: a command sent too early would need
        // time to reach the simulator and be logged.
        settle();
        QCOMPARE(lightCommands(), QStringList());
        QCOMPARE(light.isLightOn(), shownFirst);

        // The hour noted at the making counts, not the one when the rule runs.
        m_clock.setLocalTime(at(time).addSecs(3600));
        // Completes the 2000 ms after the 1999 already passed, so the rule is due at exactly this
        // step.
        m_clock.advance(1ms);
        settle();
        // An empty text has to become an empty list; a list holding one empty string would not
        // compare equal to it.
        QCOMPARE(lightCommands(), sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(light.isLightOn(), shownAfter);
        // The rule is over even when it had nothing to send.
        QVERIFY(!light.isTimeOfDayPending());

        // Once only.
        m_clock.advance(10s);
        settle();
        QCOMPARE(lightCommands().size(), sent.isEmpty() ? 0 : 1);
    }

    void tapWithinTwoSeconds_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("tapAtMs");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("shownAfter");
        // The rule still toggles once more, from the light as the tap left it.
        QTest::newRow("Pellam, day, tapped at once")
            << "Pellam"
            << "10:00" << 0 << QStringList{"lightOff", "lightOn"} << true;
        QTest::newRow("Pardex1, night, tapped just before the rule")
            << "Pardex1"
            << "20:00" << 1999 << QStringList{"lightOn", "lightOff"} << false;
        // After the tap the light is off at night, yet nothing more is sent. Whether the rule
        // toggles is settled by the light at the start, which was on; the tap changes only the
        // direction of a toggle.
        QTest::newRow("Pellam, night: the rule sends nothing")
            << "Pellam"
            << "20:00" << 500 << QStringList{"lightOff"} << false;
    }

    void tapWithinTwoSeconds()
    {
        QFETCH(QString, type);
        QFETCH(QString, time);
        QFETCH(int, tapAtMs);
        QFETCH(QStringList, sent);
        QFETCH(bool, shownAfter);
        const auto camera = connected(type);
        m_clock.setLocalTime(at(time));
        LightController light(camera, m_clock);
        // A value of 0 leaves the clock where it is, so the tap follows directly on the making of
        // the controller.
        m_clock.advance(std::chrono::milliseconds(tapAtMs));
        light.button()->press();
        light.button()->release();
        settle();
        // Before the rule is due, only the tap's own command may have arrived, which is the first
        // entry of the expected list.
        QCOMPARE(lightCommands(), sent.mid(0, 1));
        // Three seconds pass the 2-second mark from any of the tap times, 0, 500 or 1999 ms.
        m_clock.advance(3s);
        settle();
        QCOMPARE(lightCommands(), sent);
        QCOMPARE(light.isLightOn(), shownAfter);
    }

    void aRuleDueBeforeTheCameraIsPreparedWaitsForIt_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("prepared after the rule came due") << false;
        QTest::newRow("left while the rule waited") << true;
    }

    void aRuleDueBeforeTheCameraIsPreparedWaitsForIt()
    {
        QFETCH(bool, leaves);
        // Pardex1 at night switches its light on.
        const auto camera = connected(QStringLiteral("Pardex1"));
        m_clock.setLocalTime(at(QStringLiteral("22:00")));
        LightController light(camera, m_clock);
        // Holds the rule back until cameraReady(). After 5 s on the clock it has long been due,
        // but it must stay pending and send nothing.
        light.waitForCamera();
        m_clock.advance(5s);
        settle();
        QCOMPARE(lightCommands(), QStringList());
        QVERIFY(!light.isLightOn());
        QVERIFY(light.isTimeOfDayPending());

        if (leaves)
            light.cancelTimeOfDay();
        // Called in both rows: a waiting rule runs now, without the clock moving, while a
        // cancelled one must not come back to life.
        light.cameraReady();
        settle();
        QCOMPARE(lightCommands(), leaves ? QStringList() : QStringList{QStringLiteral("lightOn")});
        // Pardex1's light starts off, so it is shown on only if the rule really ran.
        QCOMPARE(light.isLightOn(), !leaves);
        QVERIFY(!light.isTimeOfDayPending());
    }

    void leavingWithinTwoSeconds_data()
    {
        // The delay matters only to the rows that remove the control; the camera view branch does
        // not read it.
        QTest::addColumn<int>("leaveAtMs");
        QTest::addColumn<bool>("viaCameraView");
        QTest::newRow("control removed at once") << 0 << false;
        QTest::newRow("control removed at 1.999 s") << 1999 << false;
        QTest::newRow("camera view left before the rule runs") << 0 << true;
    }

    void leavingWithinTwoSeconds()
    {
        QFETCH(int, leaveAtMs);
        QFETCH(bool, viaCameraView);
        // Pardex1 at night would switch its light on.
        const auto camera = connected(QStringLiteral("Pardex1"));
        m_clock.setLocalTime(at(QStringLiteral("22:00")));
        if (viaCameraView) {
            // The camera view's own controls run on the event loop's clock.
            StateContainer state;
            // Made after the state container, so it is destroyed first; it is given a pointer to
            // that container.
            CameraViewSession session;
            session.setAppState(&state);
            session.setCamera(CameraStateHandle(
                std::make_shared<const CameraState>(CameraState::fromCamera(camera))));
            QVERIFY(session.light());
            QVERIFY(session.light()->isTimeOfDayPending());
            session.leave();
            // The pending flag carries the check in this branch: settle() waits only 150 ms in
            // real time, too short for the rule to come due. The controller is still there after
            // leave(), so the flag can be read.
            QVERIFY(!session.light()->isTimeOfDayPending());
        } else {
            // Held by pointer so that it can be destroyed in the middle of the test, at the chosen
            // moment.
            auto light = std::make_unique<LightController>(camera, m_clock);
            m_clock.advance(std::chrono::milliseconds(leaveAtMs));
            light.reset();
            // Destroying the controller must take its timer off the clock, or the clock would
            // later call into an object that is gone. The clock is shared, so this also requires
            // that earlier rows left no timer behind.
            QCOMPARE(m_clock.activeTimers(), 0);
            m_clock.advance(5s);
        }
        settle();
        QCOMPARE(lightCommands(), QStringList());
    }

    void presetCards_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("preset");
        // Cards are shown from Position 1; the camera counts its presets from 0.
        for (const char *type : {"Vorel", "Pardex1"}) {
            // The first and last cards cover both ends of the range: Position 1 is preset 0 and
            // Position 7 is preset 6.
            QTest::addRow("%s: save on Position 1", type) << type << true << 1 << 0;
            QTest::addRow("%s: save on Position 7", type) << type << true << 7 << 6;
            QTest::addRow("%s: Charger on Position 3", type) << type << false << 3 << 2;
        }
    }

    void presetCards()
    {
        QFETCH(QString, type);
        QFETCH(bool, save);
        QFETCH(int, card);
        QFETCH(int, preset);
        const auto camera = connected(type);
        PresetsController presets(camera, m_clock);
        QCOMPARE(PresetsController::presetIndexes(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        // The server id and the camera number together identify the camera in the simulator.
        const QString config = m_sim->scenario().camera(type)->serverId;
        const int number = m_sim->scenario().camera(type)->cameraNumber;
        if (!save) {
            // A recall needs a stored position on the simulated camera.
            presets.setPreset(preset);
            // Polls until the simulator has stored the position. The recall must not overtake it,
            // and the store command must be logged before the events are cleared below.
            QTRY_COMPARE(m_sim->cameraState(config, number)->lastStoredPreset, preset);
        }
        presets.openPresetsMenu();
        // From here on, the log holds only the command under test, without the store that prepared
        // a recall.
        m_sim->clearEvents();
        // Goes from card to preset through the controller's own list: card 3 reads entry 2, which
        // is preset 2.
        const int presetIndex = PresetsController::presetIndexes().at(card - 1);
        save ? presets.setPreset(presetIndex) : presets.goToPreset(presetIndex);
        settle();
        const QString expected = save ? QStringLiteral("setPreset") : QStringLiteral("goToPreset");
        // Both names are let through the filter, so saving where a recall was meant, or doing
        // both, would be noticed.
        QCOMPARE(commands({QStringLiteral("setPreset"), QStringLiteral("goToPreset")}),
            QStringList{expected});
        const auto simulated = m_sim->cameraState(config, number);
        // Checks the preset number the camera acted on, which the command name alone does not
        // show.
        QCOMPARE(save ? simulated->lastStoredPreset : simulated->lastRecalledPreset, preset);
        // Neither closes the sheet.
        QVERIFY(presets.presetModalOpen()->isOpen());
    }

    void everyCameraViewOpensWithThePresetsSheetClosed()
    {
        const auto camera = connected(QStringLiteral("Vorel"));
        // The first round leaves its sheet open and the second makes a new controller for the same
        // camera. That one must start closed, so the open state may not outlive its controller.
        for (int view = 0; view < 2; ++view) {
            PresetsController presets(camera, m_clock);
            QVERIFY(!presets.presetModalOpen()->isOpen());
            // The button opens it, a second tap (or the sheet's close) closes it.
            presets.button()->press();
            presets.button()->release();
            QVERIFY(presets.presetModalOpen()->isOpen());
            if (view == 0)
                continue; // left open
            // Acts as a toggle: the same call that opens a closed sheet in presetCards closes the
            // open one here.
            presets.openPresetsMenu();
            QVERIFY(!presets.presetModalOpen()->isOpen());
        }
    }
};

ORVANTO_TEST_MAIN(TestLightAndPresets)
#include "tst_light_and_presets.moc"
