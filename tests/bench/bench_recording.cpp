// Recording's cost: the client's processor time while a player shows a camera's stream and
// records it, against while it only shows it, in turns on the same stream in the same run.
//
// The simulator runs in a process of its own, so that its encoding counts for neither.
//
//   scripts/with-test-session.sh build/tests/bench_recording [--turns N]
#include "bench_result.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "support/sim_fixture.h"
#include "support/sim_process.h"
#include "support/video_test_window.h"

#include "model/camera/camera_state.h"
#include "video/clip_recorder.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/scenario_json.h"

#include <QFile>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

namespace {

constexpr int kTurnSeconds = 10;

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Processor seconds used over `ms` of the event loop.
double processorOver(int ms)
{
    const double before = processorSeconds();
    spin(ms);
    return processorSeconds() - before;
}

int run(int turns)
{
    // The demo site, its camera's video server on a port known beforehand.
    sim::Scenario scenario = sim::demoScenario();
    const sim::AccountConfig &account = scenario.accounts.first();
    const sim::CameraConfig *config = scenario.camera(QStringLiteral("Parking Nord"));
    for (sim::ServerConfig &server : scenario.accounts.first().servers) {
        if (server.id == config->serverId) {
            QTcpServer probe;
            probe.listen(QHostAddress(server.lanAddress));
            server.rtspPort = probe.serverPort();
        }
    }
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("scenario.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(sim::scenarioToJson(scenario)) < 0)
        return 1;
    file.close();
    testsupport::SimProcess simulator;
    if (!simulator.start({QStringLiteral("--scenario"), file.fileName()})) {
        std::fprintf(stderr, "bench_recording: the simulator did not start\n");
        return 1;
    }
    const auto camera = simfixture::cameraOnServer(
        scenario, config->type, config->serverId, config->cameraNumber);
    const auto state = CameraState::fromCamera(camera).copyWith({.ip = camera->lan()});
    const QUrl address
        = camera->rtspUrl(state, Credentials{account.cameraLogin, account.cameraPassword}, 0);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Drawn as the camera view draws it.
    VideoTestWindow video(engine, QStringLiteral("VideoSurface"), {960, 540},
        QStringLiteral("softwareWithoutGpu: true"));
    if (!video.window()) {
        std::fprintf(stderr, "bench_recording: %s\n", qPrintable(video.errors()));
        return 1;
    }
    video.player()->open(address);
    if (!waitFor([&] { return video.player()->isPlaying(); })) {
        std::fprintf(stderr, "bench_recording: the stream never played\n");
        return 1;
    }
    ClipRecorder recorder;
    recorder.setPlayer(video.player());
    recorder.setFolder(folder.path());
    recorder.setTitle(config->title);
    spin(2000);

    double playing = 0;
    double recording = 0;
    for (int turn = 0; turn < turns; ++turn) {
        playing += processorOver(kTurnSeconds * 1000);
        recorder.start();
        recording += processorOver(kTurnSeconds * 1000);
        recorder.stop();
    }
    if (!video.player()->isPlaying()) {
        std::fprintf(stderr, "bench_recording: the stream stopped\n");
        return 1;
    }
    const double seconds = double(turns * kTurnSeconds);
    std::printf("processor over %d turns of %d s: showing %.1f %%, showing and recording %.1f %%\n",
        turns, kTurnSeconds, 100 * playing / seconds, 100 * recording / seconds);
    printResult("Processor while recording a clip", 100 * recording / seconds,
        100 * playing / seconds, "% of a core", "ratio<=1.05",
        "floor: the same stream shown, not recorded, in turns of " + std::to_string(kTurnSeconds)
            + " s");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv,
        [](const QStringList &arguments) { return run(intOption(arguments, "--turns", 3)); });
}
