// The camera wall, against what it replaces: one mpv window per camera.
//
// A 3x3 wall of the simulator's streams (the simulator in a process of its own, so that its
// encoders are nobody's share) plays for a measured window; then nine `mpv --profile=low-latency`
// processes, one window of a tile's size each, play the very same nine addresses for the same
// window; rounds alternate. Figures: CPU (percent of one core, from /proc utime + stime) and
// proportional set size (PSS, /proc/PID/smaps_rollup) of our process against the sum of the nine,
// each also per playing tile. The wall's own share of our memory is shown apart: our PSS while it
// plays, less our PSS with the list on screen and nothing playing.
//
// Run it in the test session (the display and the credential vault):
//   scripts/with-test-session.sh build/tests/bench_camera_wall [--rounds N] [--seconds S]
// With --hold S it only plays the wall for S seconds, for a profiler to attach.
#include "bench_wait.h"
#include "bench_window.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"
#include "support/statistics.h"
#include "support/test_session.h"

#include "data/store/key_value_store.h"
#include "settings/settings.h"
#include "view_model/camera_tile_stream.h"
#include "view_model/camera_wall_model.h"

#include "sim/generated_sites.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

using testsupport::median;

namespace {

constexpr int kTiles = 9;

/// CPU seconds (user + system) a process has used.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.readAll();
    // Fields after the command name, which may hold spaces, closed by the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

/// Proportional set size of a process, in MiB.
double pssMiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A /proc file has no size: read it whole.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Usage
{
    double cpuPercent = 0;
    double pss = 0;
};

/// CPU over `seconds` of the event loop running, and PSS at its end, summed over `pids`.
Usage measure(const QList<qint64> &pids, int seconds)
{
    double before = 0;
    for (qint64 pid : pids)
        before += cpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    spin(seconds * 1000);
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    Usage usage;
    for (qint64 pid : pids) {
        usage.cpuPercent += cpuSeconds(pid);
        usage.pss += pssMiB(pid);
    }
    usage.cpuPercent = (usage.cpuPercent - before) / wall * 100.0;
    return usage;
}

/// Nine mpv windows, each told over its IPC socket when it plays.
class MpvWall
{
public:
    bool start(const QStringList &addresses, const QSize &tile)
    {
        for (int i = 0; i < addresses.size(); ++i) {
            auto player = std::make_unique<Player>();
            player->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            player->process.setStandardOutputFile(QProcess::nullDevice());
            const QString socket = m_ipc.filePath(QStringLiteral("mpv-%1.socket").arg(i));
            player->process.start(QStringLiteral("mpv"),
                {QStringLiteral("--profile=low-latency"), QStringLiteral("--hwdec=no"),
                    QStringLiteral("--aid=no"), QStringLiteral("--really-quiet"),
                    QStringLiteral("--force-window=yes"), QStringLiteral("--keep-open=yes"),
                    QStringLiteral("--geometry=%1x%2+%3+%4")
                        .arg(tile.width())
                        .arg(tile.height())
                        .arg((i % 3) * tile.width())
                        .arg((i / 3) * tile.height()),
                    QStringLiteral("--input-ipc-server=") + socket, addresses[i]});
            if (!player->process.waitForStarted(10000))
                return false;
            Player *p = player.get();
            if (!waitFor([&] {
                    p->socket.connectToServer(socket);
                    return p->socket.waitForConnected(100);
                }))
                return false;
            QObject::connect(&p->socket, &QLocalSocket::readyRead, [p] {
                while (p->socket.canReadLine()) {
                    const QJsonObject message
                        = QJsonDocument::fromJson(p->socket.readLine()).object();
                    if (message.value(QStringLiteral("name")) == QStringLiteral("core-idle"))
                        p->coreIdle = message.value(QStringLiteral("data")).toBool(true);
                }
            });
            p->socket.write(R"({"command":["observe_property",1,"core-idle"]})"
                            "\n");
            m_players.push_back(std::move(player));
        }
        return waitFor([&] {
            return std::none_of(
                m_players.begin(), m_players.end(), [](const auto &p) { return p->coreIdle; });
        });
    }

    QList<qint64> pids() const
    {
        QList<qint64> ids;
        for (const auto &p : m_players)
            ids << p->process.processId();
        return ids;
    }

    void stop()
    {
        for (auto &p : m_players)
            p->process.terminate();
        for (auto &p : m_players) {
            if (!p->process.waitForFinished(5000))
                p->process.kill();
        }
        m_players.clear();
    }

    ~MpvWall() { stop(); }

private:
    struct Player
    {
        QProcess process;
        QLocalSocket socket;
        bool coreIdle = true;
    };
    QTemporaryDir m_ipc;
    std::vector<std::unique_ptr<Player>> m_players;
};

int run(int rounds, int seconds, int holdSeconds)
{
    testsupport::SimProcess simulator;
    if (!simulator.start({QStringLiteral("--cameras"), QStringLiteral("20")})) {
        std::fprintf(stderr, "bench_camera_wall: the simulator did not start\n");
        return 1;
    }
    const sim::Scenario scenario = sim::largeSiteScenario(20);
    simfixture::useSite(simulator.supportSite(), scenario);
    simfixture::storeSignIn(scenario.accounts.first());

    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "bench_camera_wall: the window did not load\n");
        return 1;
    }
    auto *wall = app.currentPage()->findChild<CameraWallModel *>(QStringLiteral("wallModel"));
    wall->setLayout(3);
    // Tiles are the wall's delegates: found through the items, not as children of the page.
    const auto tiles = [&] {
        QList<QQuickItem *> found;
        std::vector<QQuickItem *> pending{app.currentPage()};
        while (!pending.empty()) {
            QQuickItem *item = pending.back();
            pending.pop_back();
            if (item->objectName() == QStringLiteral("wallTile"))
                found << item;
            for (QQuickItem *child : item->childItems())
                pending.push_back(child);
        }
        return found;
    };
    const auto players = [&] {
        QList<QObject *> found;
        for (QQuickItem *tile : tiles())
            found << tile->property("player").value<QObject *>();
        return found;
    };
    const auto wallPlaying = [&] {
        const QList<QObject *> shown = players();
        return shown.size() == kTiles && std::all_of(shown.begin(), shown.end(), [](QObject *p) {
            return p->property("playing").toBool();
        });
    };
    const auto wallStopped = [&] {
        const QList<QObject *> shown = players();
        return std::none_of(
            shown.begin(), shown.end(), [](QObject *p) { return p->property("playing").toBool(); });
    };
    if (!waitFor([&] { return wall->count() >= kTiles; })) {
        std::fprintf(stderr, "bench_camera_wall: fewer than nine cameras answered\n");
        return 1;
    }
    // With the list on screen and nothing playing: what the wall adds is measured from here.
    spin(3000);
    const double listPss = pssMiB(QCoreApplication::applicationPid());

    wall->setShown(true);
    if (!waitFor(wallPlaying, 60000)) {
        std::fprintf(stderr, "bench_camera_wall: the wall never played nine streams:");
        for (QObject *p : players())
            std::fprintf(stderr, " %s", p->property("playing").toBool() ? "playing" : "waiting");
        std::fprintf(stderr, "\n");
        return 1;
    }
    int frames = 0;
    QObject::connect(app.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
    if (holdSeconds > 0) {
        // For a profiler: the wall alone, playing.
        std::printf("the wall plays for %d s\n", holdSeconds);
        std::fflush(stdout);
        frames = 0;
        const Usage held = measure({QCoreApplication::applicationPid()}, holdSeconds);
        std::printf("window frames per second: %.1f, CPU %.1f %%, PSS %.1f MiB\n",
            frames / double(holdSeconds), held.cpuPercent, held.pss);
        runTask(KeyValueStore::instance().removeAll());
        return 0;
    }
    QStringList addresses;
    QSize tile;
    for (QQuickItem *item : tiles()) {
        addresses << item->findChild<CameraTileStream *>()->address();
        tile = item->size().toSize();
    }

    std::vector<double> ourCpu, ourPss, floorCpu, floorPss;
    std::printf("3x3 wall of simulator streams (%dx%d tiles), %d s windows, %d rounds\n",
        tile.width(), tile.height(), seconds, rounds);
    std::printf("round  wall CPU %%  wall PSS MiB  9 mpv CPU %%  9 mpv PSS MiB\n");
    for (int round = 1; round <= rounds; ++round) {
        if (!wall->isShown())
            wall->setShown(true);
        if (!waitFor(wallPlaying, 60000)) {
            std::fprintf(stderr, "bench_camera_wall: the wall stopped playing\n");
            return 1;
        }
        spin(3000);
        const Usage ours = measure({QCoreApplication::applicationPid()}, seconds);
        if (!wallPlaying()) {
            std::fprintf(stderr, "bench_camera_wall: a tile stopped while measured\n");
            return 1;
        }
        wall->setShown(false);
        waitFor(wallStopped, 10000);

        MpvWall floor;
        if (!floor.start(addresses, tile)) {
            std::fprintf(stderr, "bench_camera_wall: mpv did not play the nine streams\n");
            return 1;
        }
        spin(3000);
        const Usage theirs = measure(floor.pids(), seconds);
        floor.stop();

        ourCpu.push_back(ours.cpuPercent);
        ourPss.push_back(ours.pss);
        floorCpu.push_back(theirs.cpuPercent);
        floorPss.push_back(theirs.pss);
        std::printf("%5d  %10.1f  %12.1f  %11.1f  %13.1f\n", round, ours.cpuPercent, ours.pss,
            theirs.cpuPercent, theirs.pss);
    }

    const double cpu = median(ourCpu), cpuFloor = median(floorCpu);
    const double pss = median(ourPss), pssFloor = median(floorPss);
    std::printf("median %10.1f  %12.1f  %11.1f  %13.1f\n", cpu, pss, cpuFloor, pssFloor);
    std::printf("per playing tile: CPU %.1f %% against %.1f %% (ratio %.2f), PSS %.1f MiB "
                "against %.1f MiB (ratio %.2f); goal at most 1.00\n",
        cpu / kTiles, cpuFloor / kTiles, cpu / cpuFloor, pss / kTiles, pssFloor / kTiles,
        pss / pssFloor);
    std::printf("the wall's own share: %.1f MiB over the list's %.1f MiB, %.1f MiB per tile\n",
        pss - listPss, listPss, (pss - listPss) / kTiles);
    std::printf("RESULT figure=\"camera wall CPU, 9 tiles\" ours=%.1f floor=%.1f unit=%% "
                "goal=1.00\n",
        cpu, cpuFloor);
    std::printf("RESULT figure=\"camera wall PSS, 9 tiles\" ours=%.1f floor=%.1f unit=MiB "
                "goal=1.00\n",
        pss, pssFloor);

    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv, [](const QStringList &arguments) {
        return run(intOption(arguments, "--rounds", 3), intOption(arguments, "--seconds", 10),
            intOption(arguments, "--hold", 0));
    });
}
