// The camera view, measured as a user meets it.
//
// Time to the first video frame on opening a camera: from the tap on its card until the player
// plays, through the whole camera view (its start sequence, the stream address, libmpv).
// Floor, in the same run and on the same simulator stream: `mpv --profile=low-latency`, already
// started and idle, told to load the address over its JSON IPC socket, until it plays. Both count
// "playing" the same way: libmpv's core-idle turning false. Openings alternate between the two.
//
// Hold cadence while the video plays: a held arrow of the view's pad for 15 s, the intervals
// between its repeated commands as the simulated server receives them, and their jitter against
// the 150 ms period (p50, p95, p99).
//
// Live delay: how old the picture on the screen is. The simulator paints each picture's send time
// into it (frame_stamp.h); a thread of ours reads the screen where the picture shows, about every
// 10 ms, over a display connection of its own, and keeps for each picture the delay until it was
// first seen. Ours in the camera view, then `mpv --profile=low-latency` playing the same address
// in a window of the picture's size, both read the same way.
//
// The simulator runs in a process of its own, as the cameras are other machines.
//
// Run it in the test session (the display and the credential vault):
//   scripts/with-test-session.sh build/tests/bench_camera_view [--openings N]
#include "bench_result.h"
#include "bench_window.h"
#include "bench_wait.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"
#include "support/statistics.h"
#include "support/test_session.h"

#include "data/store/key_value_store.h"
#include "model/camera/camera_state.h"
#include "settings/settings.h"
#include "view_model/camera_view_session.h"
#include "view_model/cameras_list_model.h"
#include "view_model/controls/joystick_common_controller.h"
#include "view_model/controls/joystick_desktop_pad.h"
#include "view_model/controls/motion_controls.h"

#include "sim/frame_stamp.h"
#include "sim/generated_sites.h"
#include "sim/scenario.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

using testsupport::median;
using testsupport::percentile;

namespace {

const QString kTitle = QStringLiteral("Parking Nord");

/// An idle mpv process driven over its JSON IPC socket.
class MpvFloor
{
public:
    bool start(const QString &socketPath, const QStringList &options = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("mpv"),
            QStringList{QStringLiteral("--idle=yes"), QStringLiteral("--profile=low-latency"),
                QStringLiteral("--force-window=yes"), QStringLiteral("--really-quiet"),
                QStringLiteral("--input-ipc-server=") + socketPath}
                + options);
        if (!m_process.waitForStarted(10000))
            return false;
        if (!waitFor([&] {
                m_socket.connectToServer(socketPath);
                return m_socket.waitForConnected(100);
            }))
            return false;
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] {
            while (m_socket.canReadLine()) {
                const QJsonObject message = QJsonDocument::fromJson(m_socket.readLine()).object();
                if (message.value(QStringLiteral("event")) == QStringLiteral("property-change")
                    && message.value(QStringLiteral("name")) == QStringLiteral("core-idle"))
                    m_coreIdle = message.value(QStringLiteral("data")).toBool(true);
            }
        });
        send({QStringLiteral("observe_property"), 1, QStringLiteral("core-idle")});
        return true;
    }

    /// Milliseconds from the load command until it plays, and goes on playing; negative on
    /// time-out.
    double play(const QString &address)
    {
        m_coreIdle = true;
        QElapsedTimer clock;
        clock.start();
        send({QStringLiteral("loadfile"), address, QStringLiteral("replace")});
        if (!waitFor([&] { return !m_coreIdle; }))
            return -1;
        return double(clock.nsecsElapsed()) / 1e6;
    }

    /// As play(), then stops.
    double open(const QString &address)
    {
        const double ms = play(address);
        if (ms < 0)
            return ms;
        send({QStringLiteral("stop")});
        waitFor([&] { return m_coreIdle; }, 5000);
        return ms;
    }

    ~MpvFloor()
    {
        if (m_socket.state() == QLocalSocket::ConnectedState)
            send({QStringLiteral("quit")});
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

private:
    void send(const QJsonArray &command)
    {
        m_socket.write(QJsonDocument(QJsonObject{{QStringLiteral("command"), command}})
                           .toJson(QJsonDocument::Compact)
            + '\n');
        m_socket.flush();
    }

    QProcess m_process;
    QLocalSocket m_socket;
    bool m_coreIdle = true;
};

/// The delays, in ms, with which the pictures shown in `picture` (screen pixels) were first seen
/// over `seconds`. Reads the screen on a thread of its own while the event loop runs here.
std::vector<double> shownDelays(const QRect &picture, int seconds)
{
    std::map<quint32, quint32> firstSeen; // stamp to the time it was first seen
    std::atomic<bool> done = false;
    std::thread reader([&] {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        while (!done) {
            const quint32 seen = sim::frameStamp::nowMs();
            xcb_get_image_reply_t *image = xcb_get_image_reply(connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, picture.x(), picture.y(),
                    picture.width(), picture.height(), ~0u),
                nullptr);
            if (image
                && xcb_get_image_data_length(image) >= picture.width() * picture.height() * 4) {
                const uint8_t *pixels = xcb_get_image_data(image); // BGRX
                const auto stamp = sim::frameStamp::read([&](double x, double y) {
                    const int px
                        = std::clamp(int(x * picture.width() / 352.0), 0, picture.width() - 1);
                    const int py
                        = std::clamp(int(y * picture.height() / 288.0), 0, picture.height() - 1);
                    const uint8_t *p = pixels + (qsizetype(py) * picture.width() + px) * 4;
                    return (p[2] * 11 + p[1] * 16 + p[0] * 5) / 32 > 128;
                });
                if (stamp)
                    firstSeen.try_emplace(*stamp, seen);
            }
            std::free(image);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        xcb_disconnect(connection);
    });
    spin(seconds * 1000);
    done = true;
    reader.join();
    std::vector<double> delays;
    for (const auto &[stamp, seen] : firstSeen)
        delays.push_back(sim::frameStamp::elapsedMs(stamp, seen));
    return delays;
}

int run(int openings)
{
    // The simulator in its own process, as a camera is another machine: when a command arrives
    // then does not wait for our event loop.
    testsupport::SimProcess simulator;
    if (!simulator.start({QStringLiteral("--demo"), QStringLiteral("--stamp-frames")})) {
        std::fprintf(stderr, "bench_camera_view: the simulator did not start\n");
        return 1;
    }
    const sim::Scenario scenario = sim::demoScenario();
    const sim::AccountConfig account = scenario.accounts.first();
    simfixture::useSite(simulator.supportSite(), scenario);
    simfixture::storeSignIn(account);

    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "bench_camera_view: the window did not load\n");
        return 1;
    }
    CamerasListModel list;
    list.setAppState(&app.state);
    list.setRouter(&app.router);
    list.start();
    int row = -1;
    waitFor([&] {
        for (int r = 0; r < list.rowCount(); ++r) {
            if (list.data(list.index(r), CamerasListModel::TitleRole).toString() == kTitle
                && list.data(list.index(r), CamerasListModel::OpenableRole).toBool())
                row = r;
        }
        return row >= 0;
    });
    if (row < 0) {
        std::fprintf(stderr, "bench_camera_view: %s never became openable\n", qPrintable(kTitle));
        return 1;
    }

    const auto session = [&] {
        QQuickItem *page = app.currentPage();
        return page ? page->findChild<CameraViewSession *>(QStringLiteral("session")) : nullptr;
    };
    const auto player = [&]() -> QObject * {
        QQuickItem *page = app.currentPage();
        return page ? page->findChild<QObject *>(QStringLiteral("player")) : nullptr;
    };

    // Opens the camera's view and waits until its picture plays; false, said, when it never does.
    const auto openAndPlay = [&] {
        list.open(row);
        if (waitFor([&] {
                QObject *p = player();
                return p && p->property("playing").toBool();
            }))
            return true;
        std::fprintf(stderr, "bench_camera_view: the camera view never played\n");
        return false;
    };

    QTemporaryDir ipc;
    auto idleFloor = std::make_unique<MpvFloor>();
    MpvFloor &floor = *idleFloor;
    if (!floor.start(ipc.filePath(QStringLiteral("mpv.socket")))) {
        std::fprintf(stderr, "bench_camera_view: mpv did not start (is it installed?)\n");
        return 1;
    }

    std::vector<double> ours;
    std::vector<double> floors;
    // Of ours: the time until the view hands the address to its player.
    std::vector<double> beforeLoad;
    QString address;
    // The first opening of each warms caches (libraries, the simulator's pipeline): not counted.
    for (int i = 0; i <= openings; ++i) {
        QElapsedTimer clock;
        clock.start();
        list.open(row);
        double loadedMs = -1;
        // Looked up once: searching the page's tree at each check would take the GUI thread from
        // the view it measures.
        QPointer<QObject> p;
        const bool played = waitFor([&] {
            if (!p)
                p = player();
            if (loadedMs < 0 && p && !p->property("source").toString().isEmpty())
                loadedMs = double(clock.nsecsElapsed()) / 1e6;
            return p && p->property("playing").toBool();
        });
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!played) {
            std::fprintf(stderr, "bench_camera_view: the camera view never played\n");
            return 1;
        }
        // The address the view opened, with its login: the floor plays the very same stream.
        address = player()->property("source").toString();
        app.router.close();
        waitFor([&] { return session() == nullptr && !app.busy(); });
        spin(300);

        const double floorMs = floor.open(address);
        if (floorMs < 0) {
            std::fprintf(stderr, "bench_camera_view: mpv never played the stream\n");
            return 1;
        }
        if (i > 0) {
            ours.push_back(ms);
            beforeLoad.push_back(loadedMs);
            floors.push_back(floorMs);
        }
        spin(300);
    }

    std::printf("time to the first video frame, %d openings each, alternating (ms)\n", openings);
    std::printf("opening  camera view  (of which until the address is loaded)  "
                "mpv --profile=low-latency\n");
    for (std::size_t i = 0; i < ours.size(); ++i)
        std::printf("%7zu  %11.1f  %39.1f  %25.1f\n", i + 1, ours[i], beforeLoad[i], floors[i]);
    const double ourMedian = median(ours);
    const double floorMedian = median(floors);
    std::printf("median   %11.1f  %39.1f  %25.1f   ratio %.2f (goal at most 1.10)\n", ourMedian,
        median(beforeLoad), floorMedian, floorMedian > 0 ? ourMedian / floorMedian : 0.0);
    printResult("Time to first video frame (median)", ourMedian, floorMedian, "ms", "ratio<=1.10",
        std::to_string(ours.size()) + " openings each played, floor mpv --profile=low-latency");
    // Its window would cover ours from now on.
    idleFloor.reset();

    // Hold cadence with the picture playing.
    constexpr int kHoldSeconds = 15;
    if (!openAndPlay())
        return 1;
    spin(1000);
    const sim::CameraConfig *config = scenario.camera(kTitle);
    simulator.clearEvents();
    PressGesture *right = session()->controls()->joystick()->pad()->right();
    right->press();
    spin(kHoldSeconds * 1000);
    right->release();
    spin(400);
    const bool stillPlaying = player()->property("playing").toBool();
    std::vector<double> times;
    for (const QJsonObject &event : simulator.events(QStringLiteral("frame"))) {
        if (event.value(QStringLiteral("server")).toString() == config->serverId
            && event.value(QStringLiteral("camera")).toInt() == config->cameraNumber
            && event.value(QStringLiteral("command")).toString() == QLatin1String("panRight"))
            times.push_back(event.value(QStringLiteral("t")).toDouble());
    }
    app.router.close();
    waitFor([&] { return session() == nullptr && !app.busy(); });
    std::vector<double> intervals;
    std::vector<double> jitter;
    for (std::size_t i = 1; i < times.size(); ++i) {
        intervals.push_back(times[i] - times[i - 1]);
        jitter.push_back(std::abs(intervals.back() - 150.0));
    }
    std::printf("\nhold of %d s with the video %s: %zu commands\n", kHoldSeconds,
        stillPlaying ? "playing" : "NOT playing at the end", times.size());
    if (intervals.empty()) {
        std::fprintf(stderr, "bench_camera_view: too few commands arrived\n");
        return 1;
    }
    std::printf("interval ms: p50 %.2f  min %.2f  max %.2f\n", percentile(intervals, 50),
        *std::min_element(intervals.begin(), intervals.end()),
        *std::max_element(intervals.begin(), intervals.end()));
    std::printf("jitter against 150 ms: p50 %.2f  p95 %.2f  p99 %.2f ms (goal: p95 at most 3)\n",
        percentile(jitter, 50), percentile(jitter, 95), percentile(jitter, 99));
    printResult("Hold cadence jitter p95, video playing", percentile(jitter, 95), -1, "ms",
        "ours<=3", std::to_string(times.size()) + " commands received");

    // Live delay: ours in the camera view, then mpv alone on the screen with the same stream.
    constexpr int kDelaySeconds = 10;
    if (!openAndPlay())
        return 1;
    spin(2000);
    auto *surface = app.currentPage()->findChild<QQuickItem *>(QStringLiteral("videoSurface"));
    const QPointF origin = surface->mapToGlobal(QPointF(0, 0));
    // The view shows the whole picture, centred (not full screen).
    const double scale = std::min(surface->width() / 352.0, surface->height() / 288.0);
    const QRect shown(int(origin.x() + (surface->width() - 352 * scale) / 2),
        int(origin.y() + (surface->height() - 288 * scale) / 2), int(352 * scale),
        int(288 * scale));
    const std::vector<double> ourDelays = shownDelays(shown, kDelaySeconds);
    app.router.close();
    waitFor([&] { return session() == nullptr && !app.busy(); });

    MpvFloor window;
    if (!window.start(ipc.filePath(QStringLiteral("mpv-window.socket")),
            {QStringLiteral("--geometry=352x288+0+0"), QStringLiteral("--osc=no"),
                QStringLiteral("--osd-level=0")})
        || window.play(address) < 0) {
        std::fprintf(stderr, "bench_camera_view: mpv never played the stream in its window\n");
        return 1;
    }
    spin(2000);
    const std::vector<double> floorDelays = shownDelays(QRect(0, 0, 352, 288), kDelaySeconds);
    std::printf("\nlive delay of the picture on the screen over %d s, ms\n", kDelaySeconds);
    std::printf("%-28s %8s %8s %8s %8s\n", "", "pictures", "median", "p95", "min");
    for (const auto &[name, delays] : {std::pair{"camera view", &ourDelays},
             std::pair{"mpv --profile=low-latency", &floorDelays}}) {
        std::printf("%-28s %8zu %8.1f %8.1f %8.1f\n", name, delays->size(), median(*delays),
            percentile(*delays, 95),
            delays->empty() ? 0.0 : *std::min_element(delays->begin(), delays->end()));
    }
    if (ourDelays.size() < 10 || floorDelays.size() < 10) {
        std::fprintf(stderr, "bench_camera_view: too few stamped pictures were read\n");
        return 1;
    }
    printResult("Live delay of the shown picture (median)", median(ourDelays), median(floorDelays),
        "ms", "-",
        std::to_string(ourDelays.size()) + " and " + std::to_string(floorDelays.size())
            + " pictures read off the screen, floor mpv --profile=low-latency");
    printResult("Live delay of the shown picture (p95)", percentile(ourDelays, 95),
        percentile(floorDelays, 95), "ms", "-", "the same pictures");

    runTask(KeyValueStore::instance().removeAll());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv,
        [](const QStringList &arguments) { return run(intOption(arguments, "--openings", 7)); });
}
