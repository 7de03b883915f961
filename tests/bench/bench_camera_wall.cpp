// The camera wall, against what it replaces: one mpv window per camera, and against the
// physical limit: the same streams only received and decoded, nothing shown.
//
// A 3x3 wall of the simulator's streams (the simulator in a process of its own, so that its
// encoders are nobody's share) plays for a measured window; then nine `mpv --profile=low-latency`
// processes, one window of a tile's size each, play the very same nine addresses for the same
// window; then nine such processes with `--vo=null` only receive and decode them; rounds
// alternate. The same follows for a 4x4 wall and sixteen of each. Figures: CPU (percent of one
// core, from /proc utime + stime) and proportional set size (PSS, /proc/PID/smaps_rollup) of our
// process against the sum of the players, each also per playing tile. The wall's own share of our
// memory is shown apart: our PSS while it plays, less our PSS with the list on screen and nothing
// playing. Last, the wall is shown and hidden 20 times: our PSS after each, the last against the
// first.
//
// Run it in the test session (the display and the credential vault):
//   scripts/with-test-session.sh build/tests/bench_camera_wall [--rounds N] [--seconds S]
//       [--layouts 3,4] [--memory-rounds N]
// With --hold S it only plays the 3x3 wall for S seconds, for a profiler to attach.
#include "bench_result.h"
#include "bench_wait.h"
#include "bench_site.h"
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
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

using testsupport::median;

namespace {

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
    /// With `decodeOnly`, each only receives and decodes its stream: no window, nothing shown.
    bool start(const QStringList &addresses, const QSize &tile, int columns, bool decodeOnly)
    {
        for (int i = 0; i < addresses.size(); ++i) {
            auto player = std::make_unique<Player>();
            player->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            player->process.setStandardOutputFile(QProcess::nullDevice());
            const QString socket = m_ipc.filePath(QStringLiteral("mpv-%1.socket").arg(i));
            QStringList arguments{QStringLiteral("--profile=low-latency"),
                QStringLiteral("--hwdec=no"), QStringLiteral("--aid=no"),
                QStringLiteral("--really-quiet"), QStringLiteral("--keep-open=yes"),
                QStringLiteral("--input-ipc-server=") + socket, addresses[i]};
            if (decodeOnly) {
                arguments << QStringLiteral("--vo=null");
            } else {
                arguments << QStringLiteral("--force-window=yes")
                          << QStringLiteral("--geometry=%1x%2+%3+%4")
                                 .arg(tile.width())
                                 .arg(tile.height())
                                 .arg((i % columns) * tile.width())
                                 .arg((i / columns) * tile.height());
            }
            player->process.start(QStringLiteral("mpv"), arguments);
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

struct Options
{
    int rounds = 3;
    int seconds = 10;
    int holdSeconds = 0;
    QList<int> layouts{3, 4};
    int memoryRounds = 20;
};

/// The wall of the list on screen in `app`, its tiles and their players.
class WallUnderTest
{
public:
    explicit WallUnderTest(AppWindow &app)
        : m_app(app)
        , m_wall(app.currentPage()->findChild<CameraWallModel *>(QStringLiteral("wallModel")))
    {
    }

    CameraWallModel *model() const { return m_wall; }

    // Tiles are the wall's delegates: found through the items, not as children of the page.
    QList<QQuickItem *> tiles() const
    {
        QList<QQuickItem *> found;
        std::vector<QQuickItem *> pending{m_app.currentPage()};
        while (!pending.empty()) {
            QQuickItem *item = pending.back();
            pending.pop_back();
            if (item->objectName() == QStringLiteral("wallTile"))
                found << item;
            for (QQuickItem *child : item->childItems())
                pending.push_back(child);
        }
        return found;
    }

    QList<QObject *> players() const
    {
        QList<QObject *> found;
        for (QQuickItem *tile : tiles())
            found << tile->property("player").value<QObject *>();
        return found;
    }

    bool playing(int count) const
    {
        const QList<QObject *> shown = players();
        return shown.size() == count && std::all_of(shown.begin(), shown.end(), [](QObject *p) {
            return p->property("playing").toBool();
        });
    }

    bool stopped() const
    {
        const QList<QObject *> shown = players();
        return std::none_of(
            shown.begin(), shown.end(), [](QObject *p) { return p->property("playing").toBool(); });
    }

    /// Shows the wall and waits until `count` tiles play.
    bool show(int count)
    {
        if (!m_wall->isShown())
            m_wall->setShown(true);
        if (waitFor([&] { return playing(count); }, 60000))
            return true;
        std::fprintf(stderr, "bench_camera_wall: the wall never played %d streams:", count);
        for (QObject *p : players())
            std::fprintf(stderr, " %s", p->property("playing").toBool() ? "playing" : "waiting");
        std::fprintf(stderr, "\n");
        return false;
    }

    void hide()
    {
        m_wall->setShown(false);
        waitFor([&] { return stopped(); }, 10000);
    }

private:
    AppWindow &m_app;
    CameraWallModel *m_wall;
};

/// Rounds of the wall of `columns` against the mpv windows and the decoders alone.
bool compareLayout(WallUnderTest &wall, int columns, const Options &options, double listPss)
{
    const int count = columns * columns;
    wall.model()->setLayout(columns);
    if (!wall.show(count))
        return false;
    QStringList addresses;
    QSize tile;
    for (QQuickItem *item : wall.tiles()) {
        addresses << item->findChild<CameraTileStream *>()->address();
        tile = item->size().toSize();
    }

    std::vector<double> ourCpu, ourPss, windowsCpu, windowsPss, decodeCpu, decodePss;
    std::printf("\n%dx%d wall of simulator streams (%dx%d tiles), %d s windows, %d rounds\n",
        columns, columns, tile.width(), tile.height(), options.seconds, options.rounds);
    std::printf("round  wall CPU %%  wall PSS MiB  %d mpv CPU %%  PSS MiB  %d decoders CPU %%  "
                "PSS MiB\n",
        count, count);
    for (int round = 1; round <= options.rounds; ++round) {
        if (!wall.show(count))
            return false;
        spin(3000);
        const Usage ours = measure({QCoreApplication::applicationPid()}, options.seconds);
        if (!wall.playing(count)) {
            std::fprintf(stderr, "bench_camera_wall: a tile stopped while measured\n");
            return false;
        }
        wall.hide();

        Usage theirs[2];
        for (const bool decodeOnly : {false, true}) {
            MpvWall floor;
            if (!floor.start(addresses, tile, columns, decodeOnly)) {
                std::fprintf(stderr, "bench_camera_wall: mpv did not play the %d streams\n", count);
                return false;
            }
            spin(3000);
            theirs[decodeOnly ? 1 : 0] = measure(floor.pids(), options.seconds);
            floor.stop();
        }
        ourCpu.push_back(ours.cpuPercent);
        ourPss.push_back(ours.pss);
        windowsCpu.push_back(theirs[0].cpuPercent);
        windowsPss.push_back(theirs[0].pss);
        decodeCpu.push_back(theirs[1].cpuPercent);
        decodePss.push_back(theirs[1].pss);
        std::printf("%5d  %10.1f  %12.1f  %11.1f  %7.1f  %16.1f  %7.1f\n", round, ours.cpuPercent,
            ours.pss, theirs[0].cpuPercent, theirs[0].pss, theirs[1].cpuPercent, theirs[1].pss);
    }

    const double cpu = median(ourCpu), pss = median(ourPss);
    const double cpuWindows = median(windowsCpu), pssWindows = median(windowsPss);
    const double cpuDecode = median(decodeCpu), pssDecode = median(decodePss);
    std::printf("median %10.1f  %12.1f  %11.1f  %7.1f  %16.1f  %7.1f\n", cpu, pss, cpuWindows,
        pssWindows, cpuDecode, pssDecode);
    std::printf("the wall's own share: %.1f MiB over the list's %.1f MiB, %.1f MiB per tile\n",
        pss - listPss, listPss, (pss - listPss) / count);
    const std::string name = std::to_string(count) + " tiles";
    // Nine windows were the measure of the first wall; sixteen are held to a tighter goal.
    const std::string windowGoal = columns >= 4 ? "ratio<=0.7" : "ratio<=1.00";
    printResult("camera wall CPU, " + name + ", against " + std::to_string(count) + " mpv windows",
        cpu, cpuWindows, "%", windowGoal);
    printResult("camera wall PSS, " + name + ", against " + std::to_string(count) + " mpv windows",
        pss, pssWindows, "MiB", windowGoal);
    printResult("camera wall CPU, " + name + ", against decoding alone (mpv --vo=null)", cpu,
        cpuDecode, "%", columns == 3 ? "ratio<=1.5" : "-");
    return true;
}

/// Shows and hides the wall `rounds` times; our PSS after each.
bool showAndHide(WallUnderTest &wall, int rounds)
{
    wall.model()->setLayout(3);
    std::printf("\nthe 3x3 wall shown and hidden %d times: PSS MiB after each\n", rounds);
    std::vector<double> after;
    for (int round = 1; round <= rounds; ++round) {
        if (!wall.show(9))
            return false;
        spin(5000);
        wall.hide();
        spin(2000);
        after.push_back(pssMiB(QCoreApplication::applicationPid()));
        std::printf("round %2d  %.1f\n", round, after.back());
        std::fflush(stdout);
    }
    printResult("memory after " + std::to_string(rounds)
            + " show-and-hide rounds of the wall, against after the first",
        after.back(), after.front(), "MiB", "ratio<=1.10");
    return true;
}

int run(const Options &options)
{
    testsupport::SimProcess simulator;
    if (!startSignedInSite(simulator, 20, "bench_camera_wall"))
        return 1;

    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "bench_camera_wall: the window did not load\n");
        return 1;
    }
    WallUnderTest wall(app);
    const int largest = *std::max_element(options.layouts.begin(), options.layouts.end());
    if (!waitFor([&] { return wall.model()->count() >= largest * largest; })) {
        std::fprintf(
            stderr, "bench_camera_wall: fewer than %d cameras answered\n", largest * largest);
        return 1;
    }
    // With the list on screen and nothing playing: what the wall adds is measured from here.
    spin(3000);
    const double listPss = pssMiB(QCoreApplication::applicationPid());

    if (options.holdSeconds > 0) {
        // For a profiler: the wall alone, playing.
        wall.model()->setLayout(3);
        if (!wall.show(9))
            return 1;
        int frames = 0;
        QObject::connect(app.window, &QQuickWindow::frameSwapped, [&] { ++frames; });
        std::printf("the wall plays for %d s\n", options.holdSeconds);
        std::fflush(stdout);
        const Usage held = measure({QCoreApplication::applicationPid()}, options.holdSeconds);
        std::printf("window frames per second: %.1f, CPU %.1f %%, PSS %.1f MiB\n",
            frames / double(options.holdSeconds), held.cpuPercent, held.pss);
        runTask(KeyValueStore::instance().removeAll());
        return 0;
    }
    for (int columns : options.layouts) {
        if (!compareLayout(wall, columns, options, listPss))
            return 1;
    }
    if (options.memoryRounds > 0 && !showAndHide(wall, options.memoryRounds))
        return 1;

    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv, [](const QStringList &arguments) {
        Options options;
        options.rounds = intOption(arguments, "--rounds", options.rounds);
        options.seconds = intOption(arguments, "--seconds", options.seconds);
        options.holdSeconds = intOption(arguments, "--hold", 0);
        options.memoryRounds = intOption(arguments, "--memory-rounds", options.memoryRounds);
        const qsizetype at = arguments.indexOf(QStringLiteral("--layouts"));
        if (at >= 0 && at + 1 < arguments.size()) {
            options.layouts.clear();
            for (const QString &columns : arguments.at(at + 1).split(QLatin1Char(',')))
                options.layouts << std::clamp(columns.toInt(), 1, 4);
        }
        return run(options);
    });
}
