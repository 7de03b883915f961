// A long session, as a user leaves the client open: the 1,000-camera list with its checks every
// 10 s, a camera view opened and left every minute, the wall shown for half a minute every five.
// What a leak would raise is read after the first ten minutes (once caches and pools have
// filled) and at the end, each the mean of ten readings over ten seconds: the process's PSS, its
// open file descriptors and threads, and the simulator's open connections. Each should end within 5
// % of its first reading.
//
//   scripts/bench.sh --soak [--minutes N]     (60 by default; the first reading after a sixth
//                                              of the run when it is shorter than an hour)
#include "../bench_result.h"
#include "../bench_wait.h"
#include "../bench_site.h"
#include "../bench_window.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"

#include "data/store/key_value_store.h"
#include "view_model/camera_wall_model.h"

#include "sim/generated_sites.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlExtensionPlugin>
#include <QSet>

#include <cstdio>
#include <string>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

namespace {

constexpr int kCameras = 1000;

struct Levels
{
    double pss = 0;
    double descriptors = 0;
    double threads = 0;
    double simulatorConnections = 0;
};

/// Open descriptors of `pid`.
int descriptors(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

/// Established TCP connections of `pid`: its sockets' inodes among the system's connections.
int connections(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    QSet<QByteArray> inodes;
    for (const QString &name : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFileInfo(fds.filePath(name)).symLinkTarget();
        if (target.contains(QStringLiteral("socket:[")))
            inodes.insert(target.section(QLatin1Char('['), 1).chopped(1).toLatin1());
    }
    int count = 0;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // State 01 is an established connection; field 9 is the socket's inode.
            if (fields.size() > 9 && fields[3] == "01" && inodes.contains(fields[9]))
                ++count;
        }
    }
    return count;
}

/// The mean of a reading each second over one period of the checks: descriptors and connections
/// come and go with the checks in flight.
Levels levels(qint64 simulator)
{
    const qint64 self = QCoreApplication::applicationPid();
    constexpr int kSamples = 10;
    Levels sum;
    for (int i = 0; i < kSamples; ++i) {
        sum.pss += pssMiB(self);
        sum.descriptors += descriptors(self);
        sum.threads += double(QDir(QStringLiteral("/proc/%1/task").arg(self))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                  .size());
        sum.simulatorConnections += connections(simulator);
        spin(1000);
    }
    return {sum.pss / kSamples, sum.descriptors / kSamples, sum.threads / kSamples,
        sum.simulatorConnections / kSamples};
}

int run(int minutes)
{
    testsupport::SimProcess simulator;
    if (!startSignedInSite(simulator, kCameras, "soak"))
        return 1;

    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "soak: the window did not load\n");
        return 1;
    }
    QQuickItem *list = app.currentPage();
    auto *cameras = list->findChild<CamerasListModel *>(QStringLiteral("camerasModel"));
    auto *wall = list->findChild<CameraWallModel *>(QStringLiteral("wallModel"));
    if (!cameras || !wall || !waitFor([&] { return cameras->rowCount() == kCameras; }, 60000)) {
        std::fprintf(stderr, "soak: the list never showed %d cameras\n", kCameras);
        return 1;
    }

    const qint64 total = qint64(minutes) * 60000;
    const qint64 settled = minutes >= 60 ? 10 * 60000 : total / 6;
    QElapsedTimer clock;
    clock.start();
    Levels first;
    bool firstRead = false;
    int opened = 0, walls = 0, row = 0;
    std::printf("minute  PSS MiB  descriptors  threads  simulator connections\n");
    for (int minute = 0; clock.elapsed() < total; ++minute) {
        // A camera that answers, a different one each time.
        for (int tries = 0; tries < kCameras; ++tries) {
            row = (row + 37) % kCameras;
            if (cameras->open(row))
                break;
        }
        if (waitFor([&] { return app.currentPage() != list && !app.busy(); }, 10000)) {
            ++opened;
            spin(20000);
        }
        // A view that came up late is closed all the same: views left open would pile up.
        if (app.currentPage() != list) {
            app.router.close();
            waitFor([&] { return app.currentPage() == list && !app.busy(); }, 10000);
        }
        if (minute % 5 == 4) {
            wall->setShown(true);
            spin(30000);
            wall->setShown(false);
            ++walls;
        }
        // The readings take the minute's last ten seconds.
        while (clock.elapsed() < qint64(minute + 1) * 60000 - 10000 && clock.elapsed() < total)
            spin(1000);
        if (!firstRead && clock.elapsed() >= settled) {
            first = levels(simulator.processId());
            firstRead = true;
        }
        const Levels now = levels(simulator.processId());
        std::printf("%6d  %7.1f  %11.0f  %7.0f  %21.0f\n", minute + 1, now.pss, now.descriptors,
            now.threads, now.simulatorConnections);
        std::fflush(stdout);
    }
    const Levels last = levels(simulator.processId());
    std::printf("end     %7.1f  %11.0f  %7.0f  %21.0f\n", last.pss, last.descriptors, last.threads,
        last.simulatorConnections);
    const std::string note = std::to_string(minutes) + " min, " + std::to_string(opened)
        + " camera views, " + std::to_string(walls) + " walls; first reading after "
        + std::to_string(settled / 1000) + " s";
    printResult("soak: PSS at the end, against after the first minutes", last.pss, first.pss, "MiB",
        "ratio<=1.05", note);
    printResult("soak: open file descriptors", last.descriptors, first.descriptors, "-",
        "ratio<=1.05", note);
    printResult("soak: threads", last.threads, first.threads, "-", "ratio<=1.05", note);
    printResult("soak: the simulator's open connections", last.simulatorConnections,
        first.simulatorConnections, "-", "ratio<=1.05", note);
    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv,
        [](const QStringList &arguments) { return run(intOption(arguments, "--minutes", 60)); });
}
