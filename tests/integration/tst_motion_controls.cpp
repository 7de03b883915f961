// The motion controls against the simulated camera servers: the frames each camera type receives
// for holds and taps, and their times; the timing rules on a hand-driven clock; the rail's steps,
// automatic mode, and what leaving sends, during a hold or not.
#include "support/manual_control_clock.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/statistics.h"
#include "support/test_main.h"

#include "model/camera_models/camera_axis.h"
#include "model/camera_models/camera_pardex.h"
#include "view_model/camera_view_sequence.h"
#include "view_model/controls/motion_controls.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {

// One command the camera under test received, as read from the simulator's event log.
struct Frame
{
    QString command;
    // Milliseconds. The tests use only the difference between two frames, so it does not matter
    // where the count starts.
    double t = 0;
};

// What a camera type is expected to send during a hold. The test turns a value into two questions:
// does the camera have a stop-loop command (all but `repeats`), and is a pan sent again and again
// (all but `stopsEachMove`)? Zooming follows the first question alone, so a `repeatsUntilStop`
// camera repeats its pan but sends its zoom once.
enum class Row {
    stopsEachMove, // a stop-loop camera whose directions all end with the stop
    repeatsUntilStop, // a stop-loop camera whose directions are blacklisted
    repeats, // no stop-loop command
};

sim::Scenario scenario()
{
    // Each camera is given by its type, the id of its server and its number on that server. The
    // tests look cameras up by type, so a type may stand here once only.
    sim::AccountConfig account = simfixture::threeServerAccount(71, QStringLiteral("motion"));
    const auto camera = simfixture::cameraOfType;
    const QString single = QStringLiteral("single");
    const QString p7304 = QStringLiteral("p7304");
    account.cameras = {camera(QStringLiteral("Korvel"), single, 1),
        camera(QStringLiteral("TESSIL"), single, 2), camera(QStringLiteral("Merrow"), single, 3),
        camera(QStringLiteral("Grendo"), single, 4), camera(QStringLiteral("Vorel"), p7304, 1),
        camera(QStringLiteral("QUIRO-R-HD"), p7304, 2),
        camera(QStringLiteral("PellamRail"), p7304, 3),
        camera(QStringLiteral("TESSIL-R-HD"), p7304, 4),
        camera(QStringLiteral("Pardex1"), QStringLiteral("pardex"), 1),
        camera(QStringLiteral("TARSEL"), QStringLiteral("tarsel"), 1)};
    // A server of its own: the other two hold four cameras each.
    sim::ServerConfig tarsel = account.servers.at(1);
    // The copy keeps whatever is not set here, such as the product number. Id, MAC and both
    // addresses have to differ from the server it was copied from, and the id has to be the one
    // that the TARSEL camera names above.
    tarsel.id = QStringLiteral("tarsel");
    tarsel.mac = QStringLiteral("00:40:8c:ab:cd:04");
    tarsel.lanAddress = QStringLiteral("127.0.71.4");
    tarsel.wanAddress = QStringLiteral("127.0.72.4");
    account.servers.append(tarsel);
    return simfixture::scenarioOf(account);
}

} // namespace

// Lets a Row be stored in a cell of the test table and fetched from it with QFETCH. The macro
// specialises a Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Row)

class TestMotionControls : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and shared by the tests; init() empties its event log before
    // each of them.
    simfixture::CameraSite m_site;
    // A reference to the site's own pointer, not a copy, so it follows what the site puts there.
    // It can be used once initTestCase has succeeded.
    std::unique_ptr<sim::Simulator> &m_sim = m_site.sim;
    // One clock for all tests that take it, and init() does not set it back. The tests therefore
    // advance it by steps and never ask for its absolute time. A check that no timers are active
    // covers everything that runs on it.
    ManualControlClock m_clock;

    /// The camera of that type, its command connection open as the camera view opens it.
    std::shared_ptr<Camera> connected(const QString &type) { return m_site.connect(type); }

    /// What the camera under test received, in order.
    QList<Frame> frames() const
    {
        // Copies name and time out of the JSON events. A field that is absent would show up as an
        // empty command or as time 0.
        QList<Frame> result;
        for (const QJsonObject &event : m_site.frames())
            result.append({event.value(QStringLiteral("command")).toString(),
                event.value(QStringLiteral("t")).toDouble()});
        return result;
    }

    // The names alone, for comparing whole lists. verifyHold reads it together with frames() and
    // counts on both having the same order and length.
    QStringList commands() const { return m_site.commands(); }

    /// Lets the commands in flight arrive.
    static void settle() { QTest::qWait(100); }

    /// Presses for `heldMs` on the event loop's own timers, then lets everything arrive.
    static void holdFor(PressGesture *button, int heldMs)
    {
        button->press();
        QTest::qWait(heldMs);
        button->release();
        // Has to outlast the 300 ms after which a tap's stop is sent, otherwise the frames would
        // be read before it is there.
        QTest::qWait(500);
    }

    /// The commands of a hold: the stop-loop command around it and the direction once, or the
    /// direction repeated with or without the stop.
    void verifyHold(const QString &command, bool stopsFirst, bool repeats, bool stopsAtEnd)
    {
        // The QVERIFY macros return from this helper only, not from the test that called it. A
        // caller that goes on afterwards has to ask QTest::currentTestFailed() first.
        const QList<Frame> all = frames();
        QStringList names = commands();
        const QString stop = QStringLiteral("stopCommandLoop");
        // The stops are taken off both ends, so that what remains in `names` has to be the
        // direction alone. A stop in the middle of a hold then fails the count below.
        if (stopsFirst) {
            QVERIFY2(!names.isEmpty() && names.first() == stop, qPrintable(names.join(' ')));
            names.removeFirst();
        }
        if (stopsAtEnd) {
            QVERIFY2(!names.isEmpty() && names.last() == stop, qPrintable(names.join(' ')));
            names.removeLast();
        }
        // The check for an empty list is needed: with no names left, the count and the size would
        // both be 0 and the comparison would hold.
        QVERIFY2(
            !names.isEmpty() && names.count(command) == names.size(), qPrintable(names.join(' ')));
        if (!repeats) {
            QCOMPARE(names.size(), 1);
            return;
        }
        // Held 1000 ms: the first at the long press (500 ms), then every 150 ms.
        QVERIFY2(names.size() >= 3 && names.size() <= 6, qPrintable(names.join(' ')));
        std::vector<double> intervals;
        // `names` has lost its leading stop but `all` has not, so the index is moved by one. With
        // a stop, four directions and a stop, `i` runs from 2 to 4 and gives three intervals, none
        // of which touches a stop.
        const qsizetype first = stopsFirst ? 1 : 0;
        for (qsizetype i = first + 1; i < first + names.size(); ++i)
            intervals.push_back(all.at(i).t - all.at(i - 1).t);
        // The median rather than the mean, so that one delayed frame on a busy machine does not
        // decide the result. Accepted are 125 to 175 ms.
        const double median = testsupport::median(intervals);
        QVERIFY2(qAbs(median - 150) <= 25,
            qPrintable(QStringLiteral("median interval %1 ms").arg(median)));
    }

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test functions, so they can use the simulator
    // without checking it.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_site.start(scenario(), &error), qPrintable(error));
    }

    void init()
    {
        // Connections of the previous test close as their cameras go.
        QTest::qWait(50);
        // Clearing comes after the wait, so that what the closing connections still cause is
        // thrown away as well. Faults have to go too: releaseWhileTheStopIsSending leaves a delay
        // on the Pardex server.
        m_sim->clearFaults();
        m_sim->clearEvents();
    }

    // For a pan held 1000 ms, Vorel is to receive stop, panRight, stop; TESSIL the same with
    // panRight about four times; Korvel only the repeated panRight. For a held zoom, Vorel and
    // TESSIL get one zoomPlus and a stop, and Korvel gets repeated zoomPlus commands.
    void holdAndTapByCameraType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<Row>("row");
        for (const char *type : {"Pardex1", "Vorel", "QUIRO-R-HD", "PellamRail"})
            QTest::newRow(type) << QString::fromLatin1(type) << Row::stopsEachMove;
        for (const char *type : {"TESSIL", "TESSIL-R-HD"})
            QTest::newRow(type) << QString::fromLatin1(type) << Row::repeatsUntilStop;
        for (const char *type : {"Korvel", "Merrow", "Grendo"})
            QTest::newRow(type) << QString::fromLatin1(type) << Row::repeats;
    }

    void holdAndTapByCameraType()
    {
        QFETCH(QString, type);
        QFETCH(Row, row);
        const auto camera = connected(type);
        // No clock is passed, so the controls run on real timers here, and the times measured are
        // those at which the commands reached the simulator.
        MotionControls controls(camera);
        const bool stopLoop = row != Row::repeats;

        holdFor(controls.joystick()->pad()->right(), 1000);
        verifyHold(QStringLiteral("panRight"), stopLoop, row != Row::stopsEachMove, stopLoop);
        if (QTest::currentTestFailed())
            return;
        m_sim->clearEvents();
        holdFor(controls.zoom()->plus(), 1000);
        // Unlike a pan, a held zoom has no stop in front of it, on any of these cameras.
        verifyHold(QStringLiteral("zoomPlus"), false, !stopLoop, stopLoop);
        if (QTest::currentTestFailed())
            return;

        // Taps: once; a stop-loop camera gets its stop 300 ms later.
        for (PressGesture *button : {controls.joystick()->pad()->up(), controls.zoom()->minus()}) {
            m_sim->clearEvents();
            // 50 ms is well below the 500 ms of a long press, so this counts as a tap.
            holdFor(button, 50);
            const QList<Frame> tapped = frames();
            QCOMPARE(tapped.size(), stopLoop ? 2 : 1);
            if (stopLoop) {
                QCOMPARE(tapped.last().command, QStringLiteral("stopCommandLoop"));
                const double delay = tapped.at(1).t - tapped.at(0).t;
                // The delay is measured between two arrivals, so a stop may seem to come slightly
                // early. The lower limit allows 5 ms for that.
                QVERIFY2(delay >= 295 && delay < 400, qPrintable(QString::number(delay)));
            }
        }
    }

    void repetitionFollowsTheClock()
    {
        const auto camera = connected(QStringLiteral("Korvel"));
        MotionControls controls(camera, m_clock);
        PressGesture *right = controls.joystick()->pad()->right();
        right->press();
        // One millisecond short of the long press. The settle() that follows gives a command sent
        // too early the time to arrive, without which the empty list would prove nothing.
        m_clock.advance(499ms);
        settle();
        QVERIFY(commands().isEmpty());
        m_clock.advance(1ms);
        QTRY_COMPARE(commands().size(), 1);
        // The repetition starts once the first command has gone.
        QTRY_VERIFY(controls.joystick()->isRepeating());
        // Advancing before the repetition has started would lose these milliseconds, since its
        // timer would not yet exist. That is why the test waits for isRepeating() above.
        m_clock.advance(149ms);
        settle();
        QCOMPARE(commands().size(), 1);
        m_clock.advance(1ms);
        QTRY_COMPARE(commands().size(), 2);
        // Three intervals in a single step: the clock has to deliver each of the repeats that fall
        // due within it, which takes the count from 2 to 5.
        m_clock.advance(450ms);
        QTRY_COMPARE(commands().size(), 5);
        right->release();
        QVERIFY(!controls.joystick()->isRepeating());
        QCOMPARE(m_clock.activeTimers(), 0);
        // Time for six more repeats. A repetition that survived the release would show up in the
        // final list, which also proves that Korvel gets no stop.
        m_clock.advance(1000ms);
        settle();
        QCOMPARE(commands(), QStringList(5, QStringLiteral("panRight")));
    }

    void tapStopFollowsTheClock()
    {
        const auto camera = connected(QStringLiteral("Vorel"));
        MotionControls controls(camera, m_clock);
        PressGesture *up = controls.joystick()->pad()->up();
        up->press();
        m_clock.advance(100ms);
        up->release();
        QTRY_COMPARE(commands(), QStringList{"tiltUp"});
        // The stop's timer appears only after the direction has been sent. The clock must not move
        // before that, or the 299 ms would be counted from the wrong moment.
        QTRY_COMPARE(m_clock.activeTimers(), 1);
        m_clock.advance(299ms);
        settle();
        QCOMPARE(commands(), QStringList{"tiltUp"});
        m_clock.advance(1ms);
        QTRY_COMPARE(commands(), (QStringList{"tiltUp", "stopCommandLoop"}));
    }

    void releaseWhileTheStopIsSending()
    {
        // The controller answers only after 300 ms: the release comes while the hold start
        // still waits for its stop.
        const auto camera = connected(QStringLiteral("Pardex1"));
        // Set after the connection is made, so that the delay applies to the commands and not to
        // connecting.
        m_sim->setServerFault(QStringLiteral("pardex"), sim::Fault::delay(300));
        MotionControls controls(camera, m_clock);
        PressGesture *left = controls.joystick()->pad()->left();
        left->press();
        m_clock.advance(500ms);
        QTRY_COMPARE(commands(), QStringList{"stopCommandLoop"});
        left->release();
        // Real time, because the delay is the simulator's and not the hand-driven clock's. It has
        // to cover two answers of 300 ms one after the other.
        QTest::qWait(1000);
        // The first stop opened the hold, the second belongs to the release. No panLeft lies
        // between them: a hold released while waiting for its first stop must not start moving the
        // camera afterwards.
        QCOMPARE(commands(), (QStringList{"stopCommandLoop", "stopCommandLoop"}));
        QCOMPARE(m_clock.activeTimers(), 0);
    }

    void releaseWhileTheDirectionIsSending()
    {
        // No stop-loop command: the direction goes out at once, and the release follows it
        // before it has been flushed.
        const auto camera = connected(QStringLiteral("Merrow"));
        MotionControls controls(camera, m_clock);
        PressGesture *down = controls.joystick()->pad()->down();
        down->press();
        m_clock.advance(500ms);
        down->release();
        QTRY_COMPARE(commands(), QStringList{"tiltDown"});
        settle();
        // The send completes after the release, and its completion must not start the repetition.
        // Advancing the clock by a second then shows that no timer was left behind.
        QVERIFY(!controls.joystick()->isRepeating());
        m_clock.advance(1000ms);
        settle();
        QCOMPARE(commands(), QStringList{"tiltDown"});
    }

    void leavingDuringAHold_data()
    {
        QTest::addColumn<QString>("type");
        // What deactivateCamera is expected to add after the commands of the hold, in this order.
        QTest::addColumn<QStringList>("leaving");
        QTest::newRow("repeated, no stop-loop")
            << QStringLiteral("Korvel") << QStringList{"off", "stop"};
        QTest::newRow("repeated until the stop")
            << QStringLiteral("TESSIL") << QStringList{"off", "stopCommandLoop"};
        QTest::newRow("moving on its own")
            << QStringLiteral("Vorel") << QStringList{"off", "stopCommandLoop"};
    }

    void leavingDuringAHold()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, leaving);
        const auto camera = connected(type);
        auto controls = std::make_unique<MotionControls>(camera, m_clock);
        // The button is not released anywhere in this test; the controls are destroyed while it is
        // down.
        controls->joystick()->pad()->left()->press();
        m_clock.advance(500ms);
        QTRY_VERIFY(commands().contains(QStringLiteral("panLeft")));
        settle();
        // Enough for two more repeats where the camera repeats. Korvel then has three panLeft,
        // TESSIL a stop and three panLeft, and Vorel still its stop and one panLeft.
        m_clock.advance(300ms);
        settle();
        // Taken as a snapshot because the hold looks different for each type, while the comparison
        // at the end is about what follows it.
        const QStringList held = commands();

        // Destroying the controls has to end their timers and must not send a command of its own:
        // the final list has no place for one between the hold and "off".
        controls.reset();
        QCOMPARE(m_clock.activeTimers(), 0);
        // What init would have read from the server: a "P7304" switches the light off.
        camera->as<CameraAxis>()->setAxisServerModel(
            m_sim->scenario().server(m_sim->scenario().camera(type)->serverId)->productNumber);
        // Its light is switched through a relay control that this bare connection never made.
        if (type == QLatin1String("Vorel"))
            QTest::ignoreMessage(QtWarningMsg, "Relay control not initialized");
        runTask(deactivateCamera(camera));
        m_clock.advance(1000ms);
        settle();
        QCOMPARE(commands(), held + leaving);
    }

    // No controls are created in this test, so the whole list comes from deactivateCamera. The
    // order of the commands is part of the expectation.
    void leavingSendsOnlyWhatTheCameraHas_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("leaving");
        QTest::newRow("TARSEL: switched off, nothing else")
            << QStringLiteral("TARSEL") << QStringList{"off"};
        QTest::newRow("Grendo: its light left alone")
            << QStringLiteral("Grendo") << QStringList{"off", "stop"};
        QTest::newRow("Pardex controller: no power command")
            << QStringLiteral("Pardex1") << QStringList{"stopCommandLoop", "stop", "lightOff"};
    }

    void leavingSendsOnlyWhatTheCameraHas()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, leaving);
        const auto camera = connected(type);
        // What init would have read: the server's model decides about the light.
        const sim::Scenario &site = m_sim->scenario();
        // Pardex1 is not a CameraAxis and has no such model to set, hence the check, which the
        // hold test above can do without.
        if (auto *axis = camera->as<CameraAxis>())
            axis->setAxisServerModel(site.server(site.camera(type)->serverId)->productNumber);
        runTask(deactivateCamera(camera));
        settle();
        QCOMPARE(commands(), leaving);
    }

    void releaseAllEndsHoldsAndPendingStops()
    {
        const auto camera = connected(QStringLiteral("TESSIL"));
        MotionControls controls(camera, m_clock);
        controls.joystick()->pad()->right()->press();
        m_clock.advance(500ms);
        QTRY_VERIFY(controls.joystick()->isRepeating());
        controls.releaseAll();
        QVERIFY(!controls.joystick()->isRepeating());
        // The exact list is possible because the clock stands still after the long press: no
        // repeat falls due, so panRight appears once.
        QTRY_COMPARE(commands(), (QStringList{"stopCommandLoop", "panRight", "stopCommandLoop"}));

        // A tap's stop goes out at once instead of 300 ms later.
        m_sim->clearEvents();
        controls.zoom()->minus()->press();
        controls.zoom()->minus()->release();
        // Makes sure that the stop is really pending. Otherwise releaseAll() could come before
        // there is anything to bring forward.
        QTRY_COMPARE(m_clock.activeTimers(), 1);
        controls.releaseAll();
        QTRY_COMPARE(commands(), (QStringList{"zoomMinus", "stopCommandLoop"}));
        // The pending timer has to be gone as well, or the same stop would be sent a second time
        // later.
        QCOMPARE(m_clock.activeTimers(), 0);
    }

    void secondZoomHoldReplacesTheFirst()
    {
        const auto camera = connected(QStringLiteral("Korvel"));
        MotionControls controls(camera, m_clock);
        ZoomController *zoom = controls.zoom();
        zoom->plus()->press();
        m_clock.advance(500ms);
        QTRY_COMPARE(commands().size(), 1);
        m_clock.advance(150ms);
        QTRY_COMPARE(commands().size(), 2);
        // Plus is still held down here. Its repetition has to give way to the new hold instead of
        // running beside it.
        zoom->minus()->press();
        m_clock.advance(500ms);
        settle();
        zoom->minus()->release();
        QVERIFY(!zoom->isRepeating());
        // How many zoomPlus were sent before minus took over is left open; what counts is that
        // zoomMinus is last and that nothing follows.
        const QStringList before = commands();
        QCOMPARE(before.last(), QStringLiteral("zoomMinus"));
        m_clock.advance(1000ms);
        settle();
        QCOMPARE(commands(), before);
        // The late release of the button that was replaced must not start anything either.
        zoom->plus()->release();
        QCOMPARE(m_clock.activeTimers(), 0);
    }

    void railStepsAndBadges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("Axis") << QStringLiteral("Korvel");
        QTest::newRow("Pardex controller") << QStringLiteral("Pardex1");
    }

    void railStepsAndBadges()
    {
        QFETCH(QString, type);
        const auto camera = connected(type);
        MotionControls controls(camera, m_clock);
        RailController *rail = controls.rail();
        QStringList expected;
        // Each tap's command arrives before the next tap, so the order is the taps' order.
        const auto tap = [&](PressGesture *button, const QString &command) {
            button->press();
            button->release();
            if (!command.isEmpty())
                expected << command;
            QTRY_COMPARE(commands(), expected);
        };
        for (int i = 1; i <= 4; ++i)
            tap(rail->forward(), QStringLiteral("forward"));
        QCOMPARE(rail->forwardSteps(), 4);
        QCOMPARE(rail->forward()->badge(), QStringLiteral("4x"));
        // A fifth tap in the same direction: four steps are the limit, so nothing is sent and the
        // counter stays.
        tap(rail->forward(), {});
        settle();
        QCOMPARE(commands(), expected);
        QCOMPARE(rail->forwardSteps(), 4);

        // The first tap against the movement does not reverse it but stops it and sets both
        // counters to 0. Only the next one sends "backward" and counts as its first step.
        tap(rail->backward(), QStringLiteral("stop"));
        QCOMPARE(rail->forwardSteps(), 0);
        QCOMPARE(rail->backwardSteps(), 0);
        QVERIFY(!rail->forward()->isActive());
        QCOMPARE(rail->forward()->badge(), QString());
        tap(rail->backward(), QStringLiteral("backward"));
        QCOMPARE(rail->backward()->badge(), QStringLiteral("1x"));
        QVERIFY(rail->backward()->isActive());

        // Holding a rail button does nothing.
        rail->backward()->press();
        // Longer than the 500 ms of a long press, so the release no longer counts as a tap and
        // adds no step.
        m_clock.advance(800ms);
        rail->backward()->release();
        settle();
        QCOMPARE(commands(), expected);
        QCOMPARE(rail->backwardSteps(), 1);

        tap(rail->stop(), QStringLiteral("stop"));
        QCOMPARE(rail->backwardSteps(), 0);
        QCOMPARE(rail->backward()->badge(), QString());
    }

    void autoModeFollowsTheButtonAndTheArrows()
    {
        const auto camera = connected(QStringLiteral("TESSIL"));
        MotionControls controls(camera, m_clock);
        AutoMode *mode = controls.autoMode();
        PressGesture *autoButton = controls.autoController()->button();
        const auto tap = [](PressGesture *button) {
            button->press();
            button->release();
        };
        QVERIFY(!mode->isActive());
        tap(autoButton);
        QVERIFY(mode->isActive());
        tap(autoButton);
        QVERIFY(!mode->isActive());
        tap(autoButton);
        QVERIFY(mode->isActive());
        // The same command goes out whether the tap switches the mode on or off. The mode itself
        // changes at once, without waiting for the command to arrive.
        QTRY_COMPARE(commands(), QStringList(3, QStringLiteral("auto")));

        // Zooming leaves it alone; an arrow's tap switches it off without a command.
        tap(controls.zoom()->plus());
        QVERIFY(mode->isActive());
        tap(controls.joystick()->pad()->left());
        QVERIFY(!mode->isActive());
        // One pending stop for the zoom tap and one for the arrow tap. Both have to be scheduled
        // before the clock moves.
        QTRY_COMPARE(m_clock.activeTimers(), 2);
        m_clock.advance(300ms);
        // Three "auto", zoomPlus, panLeft and their two stops. The count of "auto" stays at 3, so
        // the arrow sent none.
        QTRY_COMPARE(commands().size(), 7);
        QCOMPARE(commands().count(QStringLiteral("auto")), 3);

        // A hold switches it off once its stop has gone.
        tap(autoButton);
        QVERIFY(mode->isActive());
        controls.joystick()->pad()->up()->press();
        m_clock.advance(500ms);
        QTRY_VERIFY(!mode->isActive());
        controls.joystick()->pad()->up()->release();
    }
};

ORVANTO_TEST_MAIN(TestMotionControls)
#include "tst_motion_controls.moc"
