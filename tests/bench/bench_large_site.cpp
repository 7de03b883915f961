// A large site: the cameras list of 1,000, 5,000 and 10,000 cameras, each size in a process of
// its own (the simulator in another, with its connection checks answered as on a real site).
//
// Time: from opening the list (the window already loaded, on the sign-in screen) to the first
// frame that shows a camera card, against fetching and reading the same configuration alone, in
// the same process, without a window (the median of 3 of each, the fetch first). Memory: the
// process's PSS once the list has shown every camera and the first checks have run; it should grow
// in proportion to the cameras, so the PSS per added camera from 5,000 to 10,000 is compared with
// that from 1,000 to 5,000.
//
//   scripts/with-test-session.sh build/tests/bench_large_site [--rounds N]
#include "bench_result.h"
#include "bench_wait.h"
#include "bench_site.h"
#include "bench_window.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"
#include "support/statistics.h"

#include "data/cameras_repository/cameras_repository.h"
#include "data/store/key_value_store.h"

#include "sim/generated_sites.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

using testsupport::median;

namespace {

const int kSizes[] = {1000, 5000, 10000};

bool anyCardShown(QQuickItem *item)
{
    if (item->objectName() == QStringLiteral("cameraCard") && item->isVisible()
        && item->width() > 0)
        return true;
    for (QQuickItem *child : item->childItems()) {
        if (anyCardShown(child))
            return true;
    }
    return false;
}

/// One size, in this process: prints "SIZE cameras floorMs oursMs pssMiB".
int runSize(int cameras, int rounds)
{
    testsupport::SimProcess simulator;
    if (!startSignedInSite(simulator, cameras, "bench_large_site", {QStringLiteral("--no-rtsp")}))
        return 1;

    std::vector<double> floor;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const CameraList fetched = runTask(CamerasRepository().fetchCameras());
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (int(fetched.size()) != cameras) {
            std::fprintf(stderr, "bench_large_site: %zu cameras fetched\n", fetched.size());
            return 1;
        }
    }

    AppWindow app;
    if (!app.load(QStringLiteral("/signin"))) {
        std::fprintf(stderr, "bench_large_site: the window did not load\n");
        return 1;
    }
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round) {
        app.router.go(QStringLiteral("/signin"));
        waitFor([&] { return !app.busy(); });
        spin(1000);
        // A card laid out when a frame is synchronised is in that frame: shown at its swap.
        bool inFrame = false, shown = false;
        QElapsedTimer clock;
        const auto animated = QObject::connect(app.window, &QQuickWindow::afterAnimating,
            app.window, [&] { inFrame = inFrame || anyCardShown(app.window->contentItem()); });
        const auto swapped = QObject::connect(
            app.window, &QQuickWindow::frameSwapped, app.window, [&] { shown = shown || inFrame; },
            Qt::QueuedConnection);
        clock.start();
        app.router.go(QStringLiteral("/camerasList"));
        if (!waitFor([&] { return shown; }, 60000)) {
            std::fprintf(stderr, "bench_large_site: no card shown\n");
            return 1;
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        QObject::disconnect(animated);
        QObject::disconnect(swapped);
    }
    const auto model = [&] {
        return app.currentPage()->findChild<QAbstractItemModel *>(QStringLiteral("camerasModel"));
    };
    if (!waitFor([&] { return model() && model()->rowCount() == cameras; }, 60000)) {
        std::fprintf(stderr, "bench_large_site: the list never held %d cameras\n", cameras);
        return 1;
    }
    // The first round of checks, and what the list settles to.
    spin(8000);
    std::printf("SIZE %d %.1f %.1f %.1f\n", cameras, median(floor), median(ours),
        pssMiB(QCoreApplication::applicationPid()));
    std::fflush(stdout);
    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

struct Size
{
    int cameras = 0;
    double floorMs = 0, oursMs = 0, pss = 0;
};

/// Each size in a child process of its own: a process's memory only shows what it holds.
int runAll(const char *program, int rounds)
{
    std::vector<Size> sizes;
    std::printf("cameras  configuration alone ms  first card ms  ratio  PSS MiB\n");
    for (int cameras : kSizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(program),
            {QStringLiteral("--size"), QString::number(cameras), QStringLiteral("--rounds"),
                QString::number(rounds)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_large_site: the run of %d cameras failed\n", cameras);
            return 1;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (!line.startsWith("SIZE "))
                continue;
            const QList<QByteArray> f = line.split(' ');
            Size s{f[1].toInt(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble()};
            std::printf("%7d  %22.1f  %13.1f  %5.2f  %7.1f\n", s.cameras, s.floorMs, s.oursMs,
                s.oursMs / s.floorMs, s.pss);
            sizes.push_back(s);
        }
    }
    if (sizes.size() != std::size(kSizes))
        return 1;
    for (const Size &s : sizes) {
        printResult("first cards of a " + std::to_string(s.cameras)
                + "-camera list, against the configuration alone",
            s.oursMs, s.floorMs, "ms", "ratio<=1.5");
    }
    const double low = (sizes[1].pss - sizes[0].pss) / (sizes[1].cameras - sizes[0].cameras);
    const double high = (sizes[2].pss - sizes[1].pss) / (sizes[2].cameras - sizes[1].cameras);
    char note[160];
    std::snprintf(note, sizeof note, "PSS %.1f / %.1f / %.1f MiB at 1000 / 5000 / 10000 cameras",
        sizes[0].pss, sizes[1].pss, sizes[2].pss);
    printResult("memory per camera from 5000 to 10000, against from 1000 to 5000", high * 1024.0,
        low * 1024.0, "KiB", "ratio<=1.2", note);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv, [argv](const QStringList &arguments) {
        const int rounds = intOption(arguments, "--rounds", 3);
        const int size = intOption(arguments, "--size", 0);
        return size > 1 ? runSize(size, rounds) : runAll(argv[0], rounds);
    });
}
