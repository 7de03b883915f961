// Hold cadence: the interval between the repeated commands of a held arrow, as the simulated Axis
// server receives them, and its jitter against the 150 ms period (p50, p95, p99).
#include "bench_result.h"
#include "support/run_task.h"
#include "support/test_session.h"
#include "support/sim_fixture.h"
#include "support/statistics.h"

#include "model/camera_models/camera_axis.h"
#include "view_model/controls/motion_controls.h"

#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using testsupport::percentile;

namespace {

// At one command every 150 ms, 15 s give about 100 commands, so the p99 lies close to the worst
// interval.
constexpr int kHoldSeconds = 15;

// Waits in an event loop rather than sleeping, so that timers and sockets of this thread keep
// working during the hold.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QCoreApplication app(argc, argv);
    sim::AccountConfig account = simfixture::threeServerAccount(81, QStringLiteral("cadence"));
    sim::CameraConfig korvel;
    korvel.title = QStringLiteral("Korvel");
    korvel.type = korvel.title;
    korvel.serverId = QStringLiteral("single");
    // Replaces whatever cameras the fixture's account had with this single one.
    account.cameras = {korvel};
    QString error;
    const auto simulator = simfixture::start(simfixture::scenarioOf(account), &error);
    if (!simulator) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    const auto camera = simfixture::cameraOnServer(
        simulator->scenario(), korvel.type, korvel.serverId, korvel.cameraNumber);
    auto *axis = camera->as<CameraAxis>();
    axis->setAxisServerFirmwareVersion(QStringLiteral("5.51"));
    // The socket is opened before the press, so connecting does not delay the first commands.
    runTask(axis->initSocket(camera->lan(), camera->commandPort()));

    MotionControls controls(camera);
    PressGesture *right = controls.joystick()->pad()->right();
    right->press();
    waitMs(kHoldSeconds * 1000);
    right->release();
    // Two periods of grace, so that frames still on their way are logged before the events are
    // read.
    waitMs(300);

    std::vector<double> times;
    for (const QJsonObject &event : simulator->events(QStringLiteral("frame"))) {
        // Other frames are left out, since one between two repeats would split their interval in
        // two.
        if (event.value(QStringLiteral("command")).toString() == QLatin1String("panRight"))
            times.push_back(event.value(QStringLiteral("t")).toDouble());
    }
    // Three commands make two intervals, the least accepted here; this also keeps the minimum and
    // maximum below from reading an empty range.
    if (times.size() < 3) {
        std::fprintf(stderr, "only %zu commands arrived\n", times.size());
        return 1;
    }
    std::vector<double> intervals;
    std::vector<double> jitter;
    for (size_t i = 1; i < times.size(); ++i) {
        intervals.push_back(times[i] - times[i - 1]);
        // Early and late count alike, and always against the nominal period: arrivals at 1000,
        // 1152 and 1299 ms give intervals of 152 and 147, so jitters of 2 and 3. A steady 155 ms
        // would show as a jitter of 5, not 0.
        jitter.push_back(std::abs(intervals.back() - 150.0));
    }
    std::printf("hold of %d s: %zu commands, %zu intervals\n", kHoldSeconds, times.size(),
        intervals.size());
    std::printf("interval ms: p50 %.2f  min %.2f  max %.2f\n", percentile(intervals, 50),
        *std::min_element(intervals.begin(), intervals.end()),
        *std::max_element(intervals.begin(), intervals.end()));
    std::printf("jitter against 150 ms: p50 %.2f  p95 %.2f  p99 %.2f ms (goal: p95 <= 3)\n",
        percentile(jitter, 50), percentile(jitter, 95), percentile(jitter, 99));
    // No floor is measured in this benchmark, so -1 takes its place.
    printResult("Hold cadence jitter p95, no video", percentile(jitter, 95), -1, "ms", "ours<=3",
        std::to_string(times.size()) + " commands received");
    return 0;
}
