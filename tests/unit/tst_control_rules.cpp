// The controls' rules that need no camera server: the tap and hold gestures of a button on a
// hand-driven clock, and the stop-loop rule over the whole catalogue.
#include "support/manual_control_clock.h"
#include "support/test_main.h"

#include "model/camera/camera_factory.h"
#include "view_model/controls/press_gesture.h"
#include "view_model/controls/stop_loop_rule.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

// The gestures report through callbacks that append a name to m_actions, so each comparison checks
// both which callbacks ran and in what order. One clock serves all the tests, which is why some of
// them also count its active timers: a timer left over from one gesture could fire while a later
// test advances the time.
class TestControlRules : public QObject
{
    Q_OBJECT

private:
    ManualControlClock m_clock;
    QStringList m_actions;

    // Builds the button under test and empties the record first, so a test starts from a clean
    // list. With holdActions false both hold callbacks stay empty, which is how a tap-only button
    // is described. The callbacks capture the fixture, so the gesture must not outlive it.
    std::unique_ptr<PressGesture> gesture(bool holdActions = true)
    {
        m_actions.clear();
        PressGesture::Actions actions{[this] { m_actions << QStringLiteral("tap"); }, {}, {}};
        if (holdActions) {
            actions.holdStart = [this] { m_actions << QStringLiteral("holdStart"); };
            actions.holdEnd = [this] { m_actions << QStringLiteral("holdEnd"); };
        }
        return std::make_unique<PressGesture>(actions, m_clock);
    }

private Q_SLOTS:
    // The rows at 499 and 500 ms pin the boundary: the delay is inclusive, so a release at exactly
    // 500 ms ends a hold and is no longer a tap.
    void pressLengthDecidesTapOrHold_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("click") << 0 << QStringList{"tap"};
        QTest::newRow("just under the delay") << 499 << QStringList{"tap"};
        QTest::newRow("at the delay") << 500 << QStringList{"holdStart", "holdEnd"};
        QTest::newRow("long hold") << 3000 << QStringList{"holdStart", "holdEnd"};
    }

    void pressLengthDecidesTapOrHold()
    {
        QFETCH(int, heldMs);
        QFETCH(QStringList, actions);
        const auto button = gesture();
        QSignalSpy pressed(button.get(), &PressGesture::pressedChanged);
        button->press();
        QVERIFY(button->isPressed());
        m_clock.advance(std::chrono::milliseconds(heldMs));
        // In the hold rows holdStart was already recorded during the advance and the release adds
        // only holdEnd; in the tap rows the release itself records the tap.
        button->release();
        QVERIFY(!button->isPressed());
        QCOMPARE(m_actions, actions);
        // Down once, up once, whatever happened in between.
        QCOMPARE(pressed.size(), 2);
        // After 499 ms the hold delay is still pending, so the release has to withdraw its timer,
        // or a hold would start 1 ms after the finger left.
        QCOMPARE(m_clock.activeTimers(), 0);
    }

    void holdStartsWhenTheDelayEndsNotAtRelease()
    {
        const auto button = gesture();
        button->press();
        m_clock.advance(499ms);
        QVERIFY(m_actions.isEmpty());
        m_clock.advance(1ms);
        QCOMPARE(m_actions, QStringList{"holdStart"});
        QVERIFY(button->isHolding());
    }

    void secondPressWhilePressedIsIgnored()
    {
        // A key's auto-repeat presses again and again without releasing.
        const auto button = gesture();
        button->press();
        m_clock.advance(300ms);
        button->press();
        // 300 + 200 = 500 ms counted from the first press. Had the second press restarted the
        // delay, only 200 ms of it would be over here and the list would still be empty.
        m_clock.advance(200ms);
        QCOMPARE(m_actions, QStringList{"holdStart"});
        button->press();
        button->release();
        QCOMPARE(m_actions, (QStringList{"holdStart", "holdEnd"}));
    }

    void cancelDropsATapButEndsAHold()
    {
        const auto button = gesture();
        button->press();
        m_clock.advance(200ms);
        button->cancel();
        m_clock.advance(1000ms);
        // The release that follows a cancel must not be taken for a short tap, although only 200
        // ms passed before the cancel.
        button->release();
        QVERIFY(m_actions.isEmpty());
        QVERIFY(!button->isPressed());

        // The same gesture is pressed again, so a cancel must leave it reusable. At 600 ms the
        // hold has started, and the cancel owes it a holdEnd, or the action begun by holdStart
        // would never be told to stop.
        button->press();
        m_clock.advance(600ms);
        button->cancel();
        QCOMPARE(m_actions, (QStringList{"holdStart", "holdEnd"}));
        QVERIFY(!button->isPressed());
    }

    void holdOfATapOnlyButtonDoesNothing()
    {
        const auto button = gesture(false);
        button->press();
        m_clock.advance(800ms);
        QVERIFY(button->isPressed());
        // A press of 800 ms is too long for a tap even when there is no hold action to run
        // instead.
        button->release();
        QVERIFY(m_actions.isEmpty());
    }

    void removedButtonLeavesNoTimer()
    {
        auto button = gesture();
        button->press();
        QCOMPARE(m_clock.activeTimers(), 1);
        // The button is destroyed while still pressed and inside its delay; the pending callback
        // must go with it, as it would otherwise run on a deleted object.
        button.reset();
        QCOMPARE(m_clock.activeTimers(), 0);
        m_clock.advance(1000ms);
        QVERIFY(m_actions.isEmpty());
    }

    void stopLoopRuleOverTheCatalogue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("stopLoopCamera");
        QTest::addColumn<bool>("directionsRepeat");
        const QStringList stopsEachMove{"Pardex1", "Pardex1Rail", "Vorel", "VorelRail", "QUIRO",
            "QUIRO-HD", "QUIRO-R", "QUIRO-R-HD", "Pellam", "PellamRail"};
        const QStringList repeatsUntilStop{"TESSIL", "TESSIL-HD", "TESSIL-R", "TESSIL-R-HD"};
        for (const QString &type : CameraFactory::types()) {
            const bool stops = stopsEachMove.contains(type);
            const bool blacklisted = repeatsUntilStop.contains(type);
            // Three outcomes are possible: Pardex1 gives true and false, TESSIL gives true and
            // true, and a type in neither list gives false and true. Rows come from the catalogue,
            // so a newly added type is tested at once against that last pair.
            QTest::newRow(qPrintable(type)) << type << (stops || blacklisted) << !stops;
        }
    }

    void stopLoopRuleOverTheCatalogue()
    {
        QFETCH(QString, type);
        QFETCH(bool, stopLoopCamera);
        QFETCH(bool, directionsRepeat);
        const auto camera = CameraFactory::createCamera({.title = QStringLiteral("Rule"),
            .type = type,
            .link = {},
            .lan = QStringLiteral("127.0.0.1"),
            .wan = QStringLiteral("127.0.0.1"),
            .mac = {},
            .webPort = 80,
            .commandPort = 81,
            .rtspPort = 554,
            .cameraNumber = 1,
            .relayType = {}});
        // Without a command the rule answers for the camera as a whole; with a direction it
        // answers for that move. TESSIL shows the difference: true here, false for each of the
        // four directions below.
        QCOMPARE(isStopLoopCommandFeature(*camera, std::nullopt), stopLoopCamera);
        for (Commands direction :
            {Commands::panLeft, Commands::panRight, Commands::tiltUp, Commands::tiltDown})
            QCOMPARE(isStopLoopCommandFeature(*camera, direction), !directionsRepeat);
    }
};

ORVANTO_TEST_MAIN(TestControlRules)
#include "tst_control_rules.moc"
