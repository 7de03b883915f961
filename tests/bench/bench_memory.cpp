// Memory as a user's machine pays it: the proportional set size (PSS) of the client and of every
// process it started, signed in on a 50-camera site's list, then with one web page open, against
// the minimal Qt Quick application (startup_floor: same toolkit, style and display). Chromium's
// share is shown apart: its processes, and the pages of its library mapped into the client.
// Like the client, this process opens libmpv before its window.
// The simulator runs as a process of its own and is not counted.
//
// Run it in the test session (the display and the credential vault):
//   scripts/with-test-session.sh build/tests/bench_memory
#include "bench_result.h"
#include "bench_window.h"
#include "bench_wait.h"
#include "support/app_window.h"
#include "support/run_task.h"
#include "support/test_session.h"

#include "data/signin_repository/sign_repository.h"
#include "data/store/key_value_store.h"
#include "settings/settings.h"
#include "video/mpv_library.h"
#include "web/webview_environment.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

Q_IMPORT_QML_PLUGIN(OrvantoPlugin)

namespace {

constexpr int kCameras = 50;
const QString kBinaryDir = QString::fromUtf8(testsupport::binaryDir());

QByteArray readProc(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// PSS in kB, of the whole process, or of its mappings whose path holds `only`.
double pssKb(qint64 pid, const QByteArray &only = {})
{
    double total = 0;
    bool counted = only.isEmpty();
    for (const QByteArray &line :
        readProc(pid, only.isEmpty() ? "smaps_rollup" : "smaps").split('\n')) {
        if (!only.isEmpty() && !line.isEmpty() && !line.endsWith(" kB") && line.contains('-'))
            counted = line.contains(only); // a mapping's header line
        else if (counted && line.startsWith("Pss:"))
            total += line.mid(4).trimmed().split(' ').value(0).toDouble();
    }
    return total;
}

QList<qint64> children(qint64 pid)
{
    QList<qint64> result;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 child = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QByteArray stat = readProc(child, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            result.append(child);
    }
    return result;
}

struct Footprint
{
    double totalMb = 0;
    double chromiumMb = 0; // the web engine's processes, and its library's pages in ours
    int webProcesses = 0;
};

/// With BENCH_MEMORY_SMAPS_DIR set, each measured process's mappings go to
/// <dir>/<what>-<pid>.smaps, to see where a difference lies (tools/smaps_diff.py compares two of
/// them).
void keepMappings(qint64 pid, const char *what)
{
    const QString dir = qEnvironmentVariable("BENCH_MEMORY_SMAPS_DIR");
    if (dir.isEmpty())
        return;
    QFile file(QStringLiteral("%1/%2-%3.smaps").arg(dir, QLatin1String(what)).arg(pid));
    if (file.open(QIODevice::WriteOnly))
        file.write(readProc(pid, "smaps"));
}

/// The process and its descendants, leaving out `skip` and its own.
Footprint footprint(qint64 pid, const char *what, qint64 skip = -1)
{
    Footprint result;
    const std::function<void(qint64)> add = [&](qint64 p) {
        if (p == skip)
            return;
        const double kb = pssKb(p);
        keepMappings(p, what);
        result.totalMb += kb / 1024;
        if (readProc(p, "cmdline").contains("QtWebEngineProcess")) {
            result.chromiumMb += kb / 1024;
            ++result.webProcesses;
        }
        for (const qint64 child : children(p))
            add(child);
    };
    add(pid);
    result.chromiumMb += pssKb(pid, "libQt6WebEngineCore") / 1024;
    return result;
}

/// The floor's footprint; with `arguments` {"--with-libmpv"}, of the floor that also opens libmpv
/// before its window, as the client must.
Footprint floorFootprint(const char *what, const QStringList &arguments = {})
{
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(kBinaryDir + QStringLiteral("/tests/startup_floor"), arguments);
    if (!floor.waitForStarted(10000))
        return {};
    // Read as late as the client's list is, once both have settled.
    spin(6000);
    const Footprint result = footprint(floor.processId(), what);
    floor.terminate();
    floor.waitForFinished(10000);
    return result;
}

void printRow(const char *what, const Footprint &f)
{
    std::printf("%-44s %8.1f MB  of which Chromium %7.1f MB  (%d web engine processes)\n", what,
        f.totalMb, f.chromiumMb, f.webProcesses);
}

void result(const std::string &what, const Footprint &ours, const Footprint &floor,
    const char *goal = "ratio<=1.30")
{
    char note[200];
    std::snprintf(note, sizeof note,
        "ours without Chromium's share, total %.1f MB with Chromium %.1f MB in %d processes",
        ours.totalMb, ours.chromiumMb, ours.webProcesses);
    printResult(
        "Memory (PSS) " + what, ours.totalMb - ours.chromiumMb, floor.totalMb, "MB", goal, note);
}

int run()
{
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(kBinaryDir + QStringLiteral("/src/sim/orvanto-sim"),
        {QStringLiteral("--cameras"), QString::number(kCameras), QStringLiteral("--no-rtsp")});
    QUrl supportSite;
    waitFor([&] {
        while (sim.canReadLine()) {
            const QString line = QString::fromUtf8(sim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("support site:")))
                supportSite = QUrl(line.section(QLatin1Char(' '), -1));
        }
        return !supportSite.isEmpty() || sim.state() == QProcess::NotRunning;
    });
    if (supportSite.isEmpty()) {
        std::fprintf(stderr, "bench_memory: the simulator did not start\n");
        return 1;
    }
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim, [&sim] { sim.readAll(); });

    const Footprint floor = floorFootprint("floor");
    const Footprint floorWithMpv
        = floorFootprint("floor-libmpv", {QStringLiteral("--with-libmpv")});
    if (floor.totalMb <= 0 || floorWithMpv.totalMb <= 0) {
        std::fprintf(stderr, "bench_memory: the floor did not run\n");
        return 1;
    }

    Settings settings = Settings::current();
    settings.supportSite = supportSite;
    settings.publicSite = supportSite;
    const sim::Scenario scenario = sim::largeSiteScenario(kCameras);
    settings.pardexControllerCredentials = {scenario.pardexLogin, scenario.pardexPassword};
    Settings::setCurrent(settings);
    const sim::AccountConfig &account = scenario.accounts.first();
    runTask(KeyValueStore::instance().removeAll());
    runTask(SignRepository().login(account.login, account.password));

    // The client opens libmpv before its first screen; its libraries are much of what it holds.
    setMpvLocale();
    QString mpvError;
    if (!initMpvLibrary(&mpvError)) {
        std::fprintf(stderr, "bench_memory: %s\n", qPrintable(mpvError));
        return 1;
    }
    AppWindow app;
    if (!app.load(QStringLiteral("/camerasList"))) {
        std::fprintf(stderr, "bench_memory: the window did not load\n");
        return 1;
    }
    WebviewEnvironment::initWebviewAfterFirstFrame(app.window);
    const auto model = [&] {
        QQuickItem *page = app.currentPage();
        return page ? page->findChild<QAbstractItemModel *>(QStringLiteral("camerasModel"))
                    : nullptr;
    };
    if (!waitFor([&] { return model() && model()->rowCount() == kCameras; })) {
        std::fprintf(stderr, "bench_memory: the list never showed %d cameras\n", kCameras);
        return 1;
    }
    // The first round of checks, and what the list settles to.
    spin(5000);
    const qint64 self = QCoreApplication::applicationPid();
    const Footprint list = footprint(self, "list", sim.processId());

    app.router.open(
        QStringLiteral("/webview"), supportSite.resolved(QUrl(QStringLiteral("/contact/"))));
    const auto progress = [&] {
        QQuickItem *page = app.currentPage();
        QObject *view = page ? page->findChild<QObject *>(QStringLiteral("webView")) : nullptr;
        return view ? view->property("loadProgress").toInt() : -1;
    };
    if (!waitFor([&] { return progress() == 100; })) {
        std::fprintf(stderr, "bench_memory: the web page never loaded\n");
        return 1;
    }
    spin(3000);
    const Footprint page = footprint(self, "page", sim.processId());

    std::printf("proportional set size, this process and the processes it started\n");
    printRow("floor: minimal Qt Quick application", floor);
    printRow("floor that also opens libmpv first", floorWithMpv);
    printRow("client: 50-camera list, signed in", list);
    printRow("client: the same, then one web page open", page);
    // The goals are against the floor that does the client's required work before its first
    // screen (libmpv opened, a player made); the plain floor is information.
    result("signed in on a 50-camera list, against the floor that also opens libmpv first", list,
        floorWithMpv);
    result(
        "after one web page, against the floor that also opens libmpv first", page, floorWithMpv);
    result("on the 50-camera list, against the plain floor", list, floor, "-");

    app.router.close();
    spin(500);
    runTask(KeyValueStore::instance().removeAll());
    sim.terminate();
    sim.waitForFinished(10000);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runWindowBenchmark(argc, argv, [](const QStringList &) { return run(); });
}
