// Scrolling the cameras list, against the same scroll over a plain ListView of static cards.
//
// The client's list of a 1,000-camera site (the simulator in a process of its own, its checks
// running as they do for a user) is scrolled at a steady speed, a fixed distance per second
// whatever the frame rate; then a ListView of 1,000 static cards of the same size and text, in
// the same window and renderer, is scrolled the same way. Rounds alternate. A frame's time is
// what the window spent on it: from the end of its animation step to its swap (synchronising the
// scene, rendering, presenting). Figures: p50 and p95 of that time, and the frames shown per
// second.
//
//   scripts/with-test-session.sh build/tests/bench_scrolling [--rounds N] [--seconds S]
//       [--speed PX_PER_S] [--renderer software|opengl]
// The renderer defaults to the client's own choice on this machine.
#include "bench_result.h"
#include "bench_wait.h"
#include "bench_site.h"
#include "bench_window.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"
#include "support/statistics.h"

#include "data/store/key_value_store.h"

#include "sim/generated_sites.h"

#include <QQmlComponent>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

using testsupport::median;
using testsupport::percentile;

namespace {

constexpr int kCameras = 1000;

// Static cards of the client's card's size, shape and text: what scrolling would cost if cards
// had nothing to update.
const char kFloorList[] = R"(
import QtQuick
ListView {
    id: list
    anchors.fill: parent
    model: 1000
    reuseItems: true
    delegate: Item {
        required property int index
        width: ListView.view.width
        height: 96
        Rectangle {
            x: 20; y: 10; width: parent.width - 40; height: 76
            radius: 12; color: "white"
            border.width: 1; border.color: Qt.rgba(0, 0, 0, 0.08)
            Rectangle { x: 16; anchors.verticalCenter: parent.verticalCenter
                        width: 40; height: 40; radius: 20; color: "#4caf50" }
            Column {
                x: 72; anchors.verticalCenter: parent.verticalCenter; spacing: 6
                Text { text: "Caméra " + index; font.pixelSize: 16; font.weight: Font.Medium }
                Text { text: "Connectée en local"; font.pixelSize: 13; color: "#757575" }
            }
        }
    }
}
)";

struct FrameTimes
{
    std::vector<double> ms;
    double perSecond = 0;
};

/// Scrolls `list` for a second, then for `seconds` at `speed` pixels a second, back and forth over
/// its content, and times each frame of `window`.
FrameTimes scroll(QQuickWindow *window, QQuickItem *list, int seconds, double speed)
{
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    Clock::time_point animated{};
    FrameTimes times;
    // A first pass fills the delegate pools and the glyph caches: not what a user scrolls through.
    const Clock::time_point measuredFrom = Clock::now() + std::chrono::seconds(1);
    // The swap comes from the render thread when there is one.
    const auto swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const std::lock_guard<std::mutex> guard(lock);
            if (animated != Clock::time_point{} && animated > measuredFrom)
                times.ms.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - animated).count());
            animated = {};
        },
        Qt::DirectConnection);
    const double top = list->property("originY").toDouble();
    const double range = std::max(1.0, list->property("contentHeight").toDouble() - list->height());
    Clock::time_point last = Clock::now();
    double position = 0;
    double direction = 1;
    const auto step = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        const Clock::time_point now = Clock::now();
        position += direction * speed * std::chrono::duration<double>(now - last).count();
        last = now;
        if (position > range || position < 0) {
            direction = -direction;
            position = std::clamp(position, 0.0, range);
        }
        list->setProperty("contentY", top + position);
        const std::lock_guard<std::mutex> guard(lock);
        animated = now;
    });
    // Frames come as long as something moves: ask for one after each.
    const auto again = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [window] { window->update(); },
        Qt::QueuedConnection);
    last = Clock::now();
    window->update();
    spin((seconds + 1) * 1000);
    QObject::disconnect(swapped);
    QObject::disconnect(step);
    QObject::disconnect(again);
    spin(200);
    const std::lock_guard<std::mutex> guard(lock);
    times.perSecond = double(times.ms.size()) / seconds;
    return times;
}

int run(int rounds, int seconds, double speed)
{
    testsupport::SimProcess simulator;
    if (!startSignedInSite(simulator, kCameras, "bench_scrolling", {QStringLiteral("--no-rtsp")}))
        return 1;

    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "bench_scrolling: the window did not load\n");
        return 1;
    }
    QQuickItem *list = app.item(QStringLiteral("camerasList"));
    const auto model = [&] {
        return app.currentPage()->findChild<QAbstractItemModel *>(QStringLiteral("camerasModel"));
    };
    if (!list || !waitFor([&] { return model() && model()->rowCount() == kCameras; }, 60000)) {
        std::fprintf(stderr, "bench_scrolling: the list never showed %d cameras\n", kCameras);
        return 1;
    }
    // The first round of checks, as a user who starts scrolling a moment after the list shows.
    spin(3000);

    QQmlComponent component(app.engine.get());
    component.setData(kFloorList, QUrl());
    std::unique_ptr<QQuickItem> floorList(qobject_cast<QQuickItem *>(component.create()));
    if (!floorList) {
        std::fprintf(stderr, "bench_scrolling: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // Over the client's page, the size of its list.
    floorList->setParentItem(app.window->contentItem());
    floorList->setZ(1000);
    floorList->setVisible(false);
    const auto showFloor = [&](bool shown) {
        floorList->setX(list->mapToScene({0, 0}).x());
        floorList->setY(list->mapToScene({0, 0}).y());
        floorList->setSize(list->size());
        floorList->setVisible(shown);
        list->setVisible(!shown);
        spin(500);
    };

    const QString renderer
        = app.window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
        ? "software"
        : "OpenGL";
    std::printf("scrolling %d cameras at %.0f px/s, %dx%d, %s renderer, %d s windows, %d rounds\n",
        kCameras, speed, app.window->width(), app.window->height(), qPrintable(renderer), seconds,
        rounds);
    std::printf("round  ours p50 ms  p95 ms  frames/s   floor p50 ms  p95 ms  frames/s\n");
    std::vector<double> ours, floor;
    std::vector<double> ourRates, floorRates;
    for (int round = 1; round <= rounds; ++round) {
        showFloor(false);
        const FrameTimes a = scroll(app.window, list, seconds, speed);
        showFloor(true);
        const FrameTimes b = scroll(app.window, floorList.get(), seconds, speed);
        std::printf("%5d  %11.2f  %6.2f  %8.1f   %12.2f  %6.2f  %8.1f\n", round, median(a.ms),
            percentile(a.ms, 95), a.perSecond, median(b.ms), percentile(b.ms, 95), b.perSecond);
        ours.insert(ours.end(), a.ms.begin(), a.ms.end());
        floor.insert(floor.end(), b.ms.begin(), b.ms.end());
        ourRates.push_back(a.perSecond);
        floorRates.push_back(b.perSecond);
    }
    showFloor(false);
    const std::string what = "scrolling 1000 cameras, " + renderer.toStdString();
    const std::string note = "frames a second " + std::to_string(int(median(ourRates)))
        + " against " + std::to_string(int(median(floorRates)));
    printResult("frame time p50, " + what, median(ours), median(floor), "ms", "-", note);
    printResult("frame time p95, " + what, percentile(ours, 95), percentile(floor, 95), "ms",
        "ratio<=1.2", note);
    if (renderer == QStringLiteral("software"))
        printResult(
            "frame time p95 in software at 1280x800", percentile(ours, 95), -1, "ms", "ours<=16.7");

    floorList.reset();
    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The renderer is chosen once per process: without a choice, one run of each.
    const bool chosen = std::any_of(argv, argv + argc,
        [](const char *argument) { return std::strcmp(argument, "--renderer") == 0; });
    if (!chosen) {
        std::string forwarded;
        for (int i = 1; i < argc; ++i)
            forwarded += std::string(" '") + argv[i] + "'";
        int failed = 0;
        for (const char *renderer : {"software", "opengl"}) {
            std::fflush(stdout);
            const std::string command
                = std::string("'") + argv[0] + "' --renderer " + renderer + forwarded;
            failed |= std::system(command.c_str());
        }
        return failed == 0 ? 0 : 1;
    }
    return runWindowBenchmark(argc, argv, [](const QStringList &arguments) {
        const qsizetype at = arguments.indexOf(QStringLiteral("--renderer"));
        if (at >= 0 && at + 1 < arguments.size()) {
            // Software is a backend of its own, which choosing OpenGL afterwards does not undo.
            const bool software = arguments.at(at + 1) == QStringLiteral("software");
            QQuickWindow::setSceneGraphBackend(software ? QStringLiteral("software") : QString());
            if (!software)
                QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        }
        return run(intOption(arguments, "--rounds", 3), intOption(arguments, "--seconds", 10),
            intOption(arguments, "--speed", 1500));
    });
}
