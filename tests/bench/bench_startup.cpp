// Start-up as a user meets it: from the start of the process to the first frame on the display, of
// the client (its welcome screen, nobody signed in) against a minimal Qt Quick application with the
// same toolkit, style and display (one window, one image, one button: startup_floor). Both are
// timed by the same preloaded probe at their first buffer swap; the starts alternate, the first of
// each is a warm-up (the files then come from the page cache, as on a second start), medians are
// reported. Beside the wall-clock time, the CPU time the process had used by then (all its
// threads), which a machine shared with other work disturbs less. A second floor also opens libmpv
// and makes a player before it shows its window (startup_floor --with-libmpv), as the client must:
// what is left between it and the client is the client's own.
//
// Run it in the test session (the display and the credential vault):
//   scripts/with-test-session.sh build/tests/bench_startup [--runs N] [--client PATH]
// --client times another build of the client (an older one, to compare).
#include "bench_result.h"
#include "support/statistics.h"
#include "support/test_session.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using testsupport::median;

namespace {

const QString kBinaryDir = QString::fromUtf8(testsupport::binaryDir());

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

struct FirstFrame
{
    double wallMs = -1;
    double cpuMs = -1;
};

/// Starts `program`, waits for its first frame and stops it; wallMs is -1 when none came.
FirstFrame timeToFirstFrame(
    const QString &program, const QStringList &arguments, const QString &probeFile)
{
    QFile::remove(probeFile);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"),
        kBinaryDir + QStringLiteral("/tests/libfirst_frame_probe.so"));
    environment.insert(QStringLiteral("ORVANTO_FIRST_FRAME_FILE"), probeFile);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    const QByteArray pid = QByteArray::number(process.processId()) + ' ';
    FirstFrame result;
    while (result.wallMs < 0 && monotonicNs() - start < 30'000'000'000LL
        && process.state() == QProcess::Running) {
        QThread::usleep(1000);
        QFile file(probeFile);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (line.startsWith(pid) && fields.size() == 3) {
                result.wallMs = double(fields.at(1).toLongLong() - start) / 1e6;
                result.cpuMs = double(fields.at(2).toLongLong()) / 1e6;
            }
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QCoreApplication app(argc, argv);
    int runs = 7;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at >= 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    QTemporaryDir scratch;
    const QString probeFile = scratch.filePath(QStringLiteral("first-frames"));
    const qsizetype client = args.indexOf(QStringLiteral("--client"));
    const QString ours = client >= 0 && client + 1 < args.size()
        ? args.at(client + 1)
        : kBinaryDir + QStringLiteral("/src/app/orvanto");
    const QString floor = kBinaryDir + QStringLiteral("/tests/startup_floor");
    // The client, the floor, and the floor that also opens libmpv.
    const QList<std::pair<QString, QStringList>> programs
        = {{ours, {}}, {floor, {}}, {floor, {QStringLiteral("--with-libmpv")}}};
    std::vector<double> wallMs[3];
    std::vector<double> cpuMs[3];
    const double load0 = loadAverage();
    std::printf(
        "start-up to the first frame (ms), %d starts each after one warm-up, alternating\n", runs);
    std::printf("%5s  %10s  %10s  %10s  %10s  %10s  %10s\n", "start", "client", "floor", "+libmpv",
        "client CPU", "floor CPU", "+libmpv CPU");
    for (int i = 0; i <= runs; ++i) {
        // Which goes first rotates too, so none always follows the same one's exit.
        FirstFrame frames[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            frames[which]
                = timeToFirstFrame(programs.at(which).first, programs.at(which).second, probeFile);
            QThread::msleep(300);
            if (frames[which].wallMs < 0) {
                std::fprintf(stderr, "bench_startup: %s showed no frame\n",
                    which == 0 ? "the client" : "a floor");
                return 1;
            }
        }
        if (i == 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            wallMs[k].push_back(frames[k].wallMs);
            cpuMs[k].push_back(frames[k].cpuMs);
        }
        std::printf("%5d  %10.1f  %10.1f  %10.1f  %10.1f  %10.1f  %10.1f\n", i, frames[0].wallMs,
            frames[1].wallMs, frames[2].wallMs, frames[0].cpuMs, frames[1].cpuMs, frames[2].cpuMs);
    }
    double wall[3];
    double cpu[3];
    for (int k = 0; k < 3; ++k) {
        wall[k] = median(wallMs[k]);
        cpu[k] = median(cpuMs[k]);
    }
    const double load1 = loadAverage();
    std::printf("median %10.1f  %10.1f  %10.1f  %10.1f  %10.1f  %10.1f\n", wall[0], wall[1],
        wall[2], cpu[0], cpu[1], cpu[2]);
    std::printf("against the floor with libmpv %.2f (goal at most 1.10), CPU %.2f; against the "
                "plain floor %.2f, CPU %.2f; load average %.1f to %.1f\n",
        wall[0] / wall[2], cpu[0] / cpu[2], wall[0] / wall[1], cpu[0] / cpu[1], load0, load1);
    char note[160];
    std::snprintf(note, sizeof note, "%d starts each reached a first frame, load %.1f-%.1f", runs,
        load0, load1);
    // The goal is against the floor that does the client's required work before its first screen;
    // the plain floor is information.
    printResult("Start-up to the welcome screen's first frame, against the floor that also opens "
                "libmpv first (median)",
        wall[0], wall[2], "ms", "ratio<=1.10", note);
    printResult("Start-up CPU, against the floor that also opens libmpv first (median)", cpu[0],
        cpu[2], "ms CPU", "-", note);
    printResult("Start-up, against the plain floor (median)", wall[0], wall[1], "ms", "-", note);
    printResult("Start-up CPU time used by the first frame, against the plain floor (median)",
        cpu[0], cpu[1], "ms CPU", "-", note);
    return 0;
}
