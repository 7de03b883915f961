// Command latency on loopback: from the call of a camera operation to the frame decoded by the
// simulated Axis server, against the floor of a bare QTcpSocket write of the same bytes. Both
// connections stay open; after a warm-up of each, blocks of the two alternate, so both meet the
// same load on a shared machine.
#include "bench_result.h"
#include "support/run_task.h"
#include "support/statistics.h"
#include "support/test_session.h"

#include "model/camera/camera_factory.h"
#include "model/camera_features/joystick_camera.h"
#include "model/camera_models/camera_axis.h"

#include "sim/event_log.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Samples one call of measure() appends. Ten blocks of 1,000 give 10,000 samples a side, so the
// p99 rests on about 100 slower samples rather than on a few outliers.
constexpr int kBlock = 1000;
constexpr int kBlocks = 10; // each side, after one warm-up block

// One account with one server and one camera. Ports and firmware version are not set here, so
// main() reads them back from the simulator's own scenario.
sim::Scenario scenario()
{
    sim::ServerConfig server;
    server.id = QStringLiteral("bench");
    server.mac = QStringLiteral("00:40:8C:60:00:01");
    server.lanAddress = QStringLiteral("127.0.61.1");
    server.wanAddress = QStringLiteral("127.0.62.1");
    sim::CameraConfig camera;
    camera.title = QStringLiteral("Bench");
    camera.type = QStringLiteral("Vorel");
    // Ties the camera to the server by id; main() looks the server up under the same "bench".
    camera.serverId = server.id;
    sim::AccountConfig account;
    account.login = QStringLiteral("bench");
    account.password = QStringLiteral("bench-password");
    account.customerId = QStringLiteral("1");
    account.cookieName = QStringLiteral("session");
    account.cookieValue = QStringLiteral("bench");
    account.servers = {server};
    account.cameras = {camera};
    sim::Scenario result;
    result.accounts = {account};
    return result;
}

// One side's results, in microseconds.
struct Figures
{
    double median;
    double p99;
};

// Turns nanosecond samples into microseconds before taking the statistics: a sample of 1,500 ns
// becomes 1.5.
Figures figures(const std::vector<qint64> &samples)
{
    std::vector<double> values;
    for (const qint64 sample : samples)
        values.push_back(double(sample) / 1000.0);
    return {testsupport::median(values), testsupport::percentile(values, 99)};
}

// Times `send` up to the moment the simulator has decoded one frame, kBlock times; appends them.
void measure(
    sim::Simulator &simulator, const std::function<void()> &send, std::vector<qint64> &samples)
{
    QElapsedTimer clock;
    QEventLoop loop;
    bool decoded = false;
    // The lambda holds references to `decoded` and `loop`, locals of this call, so the connection
    // must be cut before the function returns. A frame from either connection ends the wait, which
    // is why only one sender may be active at a time.
    const auto connection = QObject::connect(
        simulator.eventLog(), &sim::EventLog::eventAdded, [&](const QJsonObject &event) {
            if (event.value(QStringLiteral("kind")).toString() == QStringLiteral("frame")) {
                decoded = true;
                loop.quit();
            }
        });
    for (int i = 0; i < kBlock; ++i) {
        // Cleared before the send, or the previous frame's flag would end this wait at once.
        decoded = false;
        clock.start();
        send();
        // If the frame is decoded while send() still runs, quit() has come before exec() and has
        // no effect; entering the loop then would wait for a frame that has already passed.
        if (!decoded)
            loop.exec();
        samples.push_back(clock.nsecsElapsed());
    }
    // Done between blocks, outside the timed part, so the events of one block do not pile up in
    // the log during the next.
    simulator.clearEvents();
    QObject::disconnect(connection);
}

} // namespace

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QCoreApplication app(argc, argv);
    sim::Simulator simulator(scenario());
    simulator.setRtspEnabled(false);
    QString error;
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    const sim::ServerConfig *server = simulator.scenario().server(QStringLiteral("bench"));

    const auto camera = CameraFactory::createCamera({.title = QStringLiteral("Bench"),
        .type = QStringLiteral("Vorel"),
        .link = {},
        .lan = server->lanAddress,
        .wan = server->wanAddress,
        .mac = {},
        .webPort = server->webPort,
        .commandPort = server->commandPort,
        .rtspPort = server->rtspPort,
        .cameraNumber = 1,
        .relayType = {}});
    // The type given above must create a camera that is both a CameraAxis, for the connection, and
    // a JoystickCamera, for the command.
    auto *axis = camera->as<CameraAxis>();
    axis->setAxisServerFirmwareVersion(server->firmwareVersion);
    // The connection is made before any timing, so no sample includes it.
    runTask(axis->initSocket(server->lanAddress, server->commandPort));
    auto *joystick = camera->as<JoystickCamera>();

    QTcpSocket bare;
    bare.connectToHost(server->lanAddress, server->commandPort);
    if (!bare.waitForConnected(5000)) {
        std::fprintf(stderr, "bare socket did not connect\n");
        return 1;
    }
    // Turns off Nagle's algorithm, which could hold a small write back until the previous one is
    // acknowledged and so inflate the floor.
    bare.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Fourteen hex digits, seven bytes. They must stay equal to what panRight() sends, or the two
    // sides no longer carry the same load.
    const QByteArray panRight = QByteArray::fromHex("ff01000219001c");

    // Holds the tasks of our commands until both blocks of a round are over, so finishing them is
    // not timed.
    std::vector<QCoro::Task<>> pending;
    const auto ourCommand = [&] { pending.push_back(joystick->panRight()); };
    // write() only buffers the bytes; they leave as the event loop runs, so the floor includes
    // that pass through the loop as well.
    const auto floorCommand = [&] { bare.write(panRight); };
    std::vector<qint64> client;
    std::vector<qint64> floor;
    std::vector<qint64> warmUp;
    // The warm-up samples go to a vector of their own that no figure reads.
    measure(simulator, ourCommand, warmUp);
    measure(simulator, floorCommand, warmUp);
    for (int block = 0; block < kBlocks; ++block) {
        measure(simulator, ourCommand, client);
        measure(simulator, floorCommand, floor);
        // The first round finishes 2,000 tasks, 1,000 from the warm-up and 1,000 from its own
        // block; later rounds finish 1,000 each.
        for (auto &task : pending)
            runTask(std::move(task));
        // clear() keeps the vector's capacity, so later blocks push their tasks without a
        // reallocation inside the timing.
        pending.clear();
    }

    const Figures ours = figures(client);
    const Figures base = figures(floor);
    std::printf("command latency over %zu commands each on loopback, %d alternating blocks, each "
                "decoded by the simulator (microseconds)\n",
        client.size(), kBlocks);
    std::printf("  camera operation  median %8.1f  p99 %8.1f\n", ours.median, ours.p99);
    std::printf("  bare socket floor median %8.1f  p99 %8.1f\n", base.median, base.p99);
    // Each ratio divides one side's percentile by the other's; samples are not paired one to one.
    std::printf("  ratio             median %8.2f  p99 %8.2f\n", ours.median / base.median,
        ours.p99 / base.p99);
    const std::string note = std::to_string(client.size()) + " and " + std::to_string(floor.size())
        + " frames decoded, floor a bare QTcpSocket";
    printResult("Command latency (median)", ours.median, base.median, "us", "-", note);
    printResult("Command latency (p99)", ours.p99, base.p99, "us", "-", note);
    return 0;
}
