// Reachability of a large site: every camera card's two connection checks, all started together
// every 10 seconds, as the cameras list does when it is first shown. The simulator runs as a
// separate process, so this process's CPU time is the client's alone (its HTTP thread included).
//
// Per round: the client's CPU time (whole process and its main thread), the wall time until every
// check has ended, and the longest stall of the event loop, seen as the lateness of a 1 ms timer.
// Floor: the same HTTP exchanges through a bare QNetworkAccessManager, without the client's layers.
// Then the cameras list's own model, which spreads each round's checks over its first second.
//
// Run it in the test session (the sign-in records live in the credential vault):
//   scripts/with-test-session.sh build-bench/tests/bench_reachability [--rounds N] [--cameras N]
#include "bench_result.h"

#include "data/camera_repository/camera_repository.h"
#include "data/cameras_repository/cameras_repository.h"
#include "data/signin_repository/sign_repository.h"
#include "data/store/key_value_store.h"
#include "model/camera/camera.h"
#include "model/camera/camera_state.h"
#include "protocol/credentials.h"
#include "settings/settings.h"
#include "support/run_task.h"
#include "support/statistics.h"
#include "support/test_session.h"
#include "utils/task.h"
#include "view_model/camera_view_model.h"
#include "view_model/cameras_list_model.h"
#include "view_model/state_container.h"
#include "model/user_state.h"

#include "sim/generated_sites.h"
#include "sim/scenario.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kTimeoutMs = 2000; // the client's inactivity deadline per request

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// CPU seconds (user + system) of another process, at the kernel's tick resolution.
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold spaces, start after its ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong())
        / double(sysconf(_SC_CLK_TCK));
}

void raiseFileLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    std::printf("open files: soft limit %llu (hard %llu), inherited by the simulator\n",
        static_cast<unsigned long long>(limit.rlim_cur),
        static_cast<unsigned long long>(limit.rlim_max));
}

/// The longest lateness of a 1 ms timer: how long the event loop ran nothing else.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestGap = std::max(m_longestGap, now - m_last);
            m_last = now;
            const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            m_longestCpuGap = std::max(m_longestCpuGap, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_timer.start();
    }

    void reset()
    {
        m_longestGap = 0;
        m_last = m_clock.nsecsElapsed();
        m_longestCpuGap = 0;
        m_lastCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }
    double longestStallMs() const { return std::max(0.0, double(m_longestGap) / 1e6 - 1.0); }
    /// The main thread's own CPU time between two ticks: the stall our work causes, without the
    /// time other processes took the core.
    double longestCpuStallMs() const { return m_longestCpuGap * 1e3; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestGap = 0;
    double m_lastCpu = 0;
    double m_longestCpuGap = 0;
};

struct RoundFigures
{
    double startMs = 0; // starting every check, before the first wait
    double wallMs = 0; // until the last check ended
    double cpuMs = 0; // whole client process
    double mainCpuMs = 0; // its main (user interface) thread
    double simCpuMs = 0; // the simulator process, for scale
    double stallMs = 0;
    double cpuStallMs = 0; // the same, counting only the main thread's own CPU time
    int openFiles = 0; // this process's descriptors at the end: sockets kept alive, mostly
    int localOk = 0;
    int remoteOk = 0;
    bool late = false; // the round began after its 10-second tick: the previous one ran over
};

/// Runs `start` (which begins `total` operations, each calling `ended` once) and the event loop
/// until every operation has ended; measures the round.
RoundFigures measureRound(StallProbe &probe, qint64 simPid, int total,
    const std::function<void(const std::function<void()> &ended)> &start)
{
    RoundFigures figures;
    QEventLoop loop;
    int pending = total;
    const std::function<void()> ended = [&] {
        if (--pending == 0)
            loop.quit();
    };
    probe.reset();
    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double sim0 = processCpuSeconds(simPid);
    QElapsedTimer clock;
    clock.start();
    start(ended);
    figures.startMs = double(clock.nsecsElapsed()) / 1e6;
    if (pending > 0)
        loop.exec();
    figures.wallMs = double(clock.nsecsElapsed()) / 1e6;
    figures.cpuMs = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3;
    figures.mainCpuMs = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1e3;
    figures.simCpuMs = (processCpuSeconds(simPid) - sim0) * 1e3;
    figures.stallMs = probe.longestStallMs();
    figures.cpuStallMs = probe.longestCpuStallMs();
    // Sockets are links to nothing: only QDir::System lists them.
    figures.openFiles = int(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
    return figures;
}

QCoro::Task<> tracked(QCoro::Task<> check, std::function<void()> ended)
{
    // The checks never fail towards their caller.
    co_await std::move(check);
    ended();
}

/// One check's steps as the view model runs them, with the failure's text kept: which step fails
/// and why, when checks end in error that should not.
QCoro::Task<> diagnosedCheck(std::shared_ptr<Camera> camera, bool remote, UserState user,
    QMap<QString, int> *reasons, std::function<void()> ended)
{
    QString outcome = QStringLiteral("success");
    try {
        if (remote)
            co_await CameraRepository().remoteConnectionCheck(*camera);
        else
            co_await CameraRepository().localConnectionCheck(*camera);
        const QString mac = co_await CameraRepository().getMacAddress(
            remote ? camera->wan() : camera->lan(), camera->webPort(), camera->type(), user);
        if (mac != camera->mac())
            outcome = QStringLiteral("Mac address mismatch");
    } catch (...) {
        static const QRegularExpression url(QStringLiteral("http://[^ ]*"));
        outcome = describeException(std::current_exception()).replace(url, QStringLiteral("URL"));
    }
    (*reasons)[(remote ? QStringLiteral("remote: ") : QStringLiteral("local:  ")) + outcome] += 1;
    ended();
}

/// The same exchanges as the two checks, through a bare manager: GET of the root at an address,
/// then, when it answered, GET of the MAC address query there; same headers and deadline.
class BareChecks
{
public:
    BareChecks(QByteArray cookie, QByteArray authorization)
        : m_cookie(std::move(cookie))
        , m_authorization(std::move(authorization))
    {
    }

    /// Checks whose both requests were answered, so the floor shows it did the same work.
    int successes() const { return m_successes; }

    void check(const Camera &camera, const QString &address, std::function<void()> ended)
    {
        QUrl root;
        root.setScheme(QStringLiteral("http"));
        root.setHost(address);
        root.setPort(int(camera.webPort()));
        root.setPath(QStringLiteral("/"));
        QUrl mac = root;
        const bool pardex = camera.type().startsWith(QLatin1String("Pardex1"));
        mac.setPath(pardex ? QStringLiteral("/act/p") : QStringLiteral("/axis-cgi/param.cgi"));
        mac.setQuery(pardex ? QStringLiteral("g&NETWORK.MacAddr")
                            : QStringLiteral("action=list&group=Network.eth0.MACAddress"));
        get(root, "Cookie", m_cookie, [this, mac, ended](bool answered) {
            if (!answered) {
                ended();
                return;
            }
            get(mac, "Authorization", m_authorization, [this, ended](bool macAnswered) {
                m_successes += macAnswered ? 1 : 0;
                ended();
            });
        });
    }

private:
    void get(const QUrl &url, const QByteArray &header, const QByteArray &value,
        std::function<void(bool)> done)
    {
        QNetworkRequest request(url);
        request.setRawHeader(header, value);
        request.setTransferTimeout(kTimeoutMs);
        QNetworkReply *reply = m_manager.get(request);
        // Once only: under load a timed-out reply can report "finished" twice, and a second
        // call would end a check that a finished round no longer counts.
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [reply, done] {
                const int status
                    = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (reply->isOpen())
                    reply->readAll();
                reply->deleteLater();
                done(status >= 200 && status <= 299);
            },
            Qt::SingleShotConnection);
    }

    QNetworkAccessManager m_manager;
    QByteArray m_cookie;
    QByteArray m_authorization;
    int m_successes = 0;
};

void printTable(
    const char *title, const std::vector<RoundFigures> &rounds, int checks, bool withOutcomes)
{
    std::printf("\n%s\n", title);
    std::printf("round  checks  start ms  wall ms  CPU ms  main-thread CPU ms  longest stall ms"
                "  (its CPU ms)  sim CPU ms  open files%s\n",
        withOutcomes ? "  local ok  remote ok" : "");
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const RoundFigures &r = rounds[i];
        std::printf("%5zu  %6d  %8.1f  %7.0f  %6.0f  %18.0f  %16.1f  %12.1f  %10.0f  %10d", i + 1,
            checks, r.startMs, r.wallMs, r.cpuMs, r.mainCpuMs, r.stallMs, r.cpuStallMs, r.simCpuMs,
            r.openFiles);
        if (withOutcomes)
            std::printf("  %8d  %9d", r.localOk, r.remoteOk);
        std::printf("%s\n", r.late ? "  (began late: the previous round ran over)" : "");
    }
}

/// Tallies the main thread's CPU time per event delivered, to name what makes a long turn.
class ProfilingApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!profiling || m_depth > 0 || QThread::currentThread() != thread())
            return QCoreApplication::notify(receiver, event);
        ++m_depth;
        const double cpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + " event "
            + QByteArray::number(int(event->type()));
        const bool result = QCoreApplication::notify(receiver, event);
        const double ms = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) * 1e3;
        --m_depth;
        Worst &worst = m_worst[what];
        worst.longestMs = std::max(worst.longestMs, ms);
        worst.totalMs += ms;
        ++worst.count;
        return result;
    }

    void printWorst() const
    {
        std::vector<std::pair<double, QByteArray>> order;
        for (auto it = m_worst.cbegin(); it != m_worst.cend(); ++it)
            order.emplace_back(it.value().longestMs, it.key());
        std::sort(order.rbegin(), order.rend());
        std::printf("\nlongest single events (main-thread CPU ms: longest, total, count)\n");
        for (std::size_t i = 0; i < std::min<std::size_t>(order.size(), 8); ++i) {
            const Worst &worst = m_worst[order[i].second];
            std::printf("%8.2f  %9.1f  %7d  %s\n", worst.longestMs, worst.totalMs, worst.count,
                order[i].second.constData());
        }
    }

    bool profiling = false;

private:
    struct Worst
    {
        double longestMs = 0;
        double totalMs = 0;
        int count = 0;
    };
    QMap<QByteArray, Worst> m_worst;
    int m_depth = 0;
};

/// Waits, with the event loop running, until `deadline` on `clock`; false when already past it.
bool waitUntil(const QElapsedTimer &clock, qint64 deadlineMs)
{
    const qint64 left = deadlineMs - clock.elapsed();
    if (left <= 0)
        return false;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(left), &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

struct Options
{
    int rounds = 3;
    int cameras = 1000;
    int intervalMs = 10000;
    bool floor = true;
    bool diagnose = false;
    bool listModel = true;
    QString simulator;
};

int run(const Options &options)
{
    raiseFileLimit();

    // The simulator, its own process.
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(options.simulator,
        {QStringLiteral("--cameras"), QString::number(options.cameras),
            QStringLiteral("--no-rtsp")});
    if (!sim.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_reachability: cannot start %s: %s\n",
            qPrintable(options.simulator), qPrintable(sim.errorString()));
        return 1;
    }
    QUrl supportSite;
    QElapsedTimer startClock;
    startClock.start();
    while (supportSite.isEmpty() && startClock.elapsed() < 120000) {
        if (!sim.canReadLine() && !sim.waitForReadyRead(1000)) {
            if (sim.state() != QProcess::Running)
                break;
            continue;
        }
        while (sim.canReadLine()) {
            const QString line = QString::fromUtf8(sim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("support site:")))
                supportSite = QUrl(line.section(QLatin1Char(' '), -1));
        }
    }
    if (supportSite.isEmpty()) {
        std::fprintf(stderr, "bench_reachability: the simulator did not start\n");
        return 1;
    }
    const qint64 simPid = sim.processId();
    // Its listing of the cameras is not needed.
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, &sim, [&sim] { sim.readAll(); });
    std::printf("simulator: pid %lld, %d cameras, support site %s, started in %lld ms\n", simPid,
        options.cameras, qPrintable(supportSite.toString()), startClock.elapsed());

    Settings settings = Settings::current();
    settings.supportSite = supportSite;
    const sim::Scenario scenario = sim::largeSiteScenario(options.cameras);
    settings.pardexControllerCredentials = {scenario.pardexLogin, scenario.pardexPassword};
    Settings::setCurrent(settings);

    // Signed in as the card list would be: both records in the store, the cameras fetched.
    const sim::AccountConfig &account = scenario.accounts.first();
    CameraList cameras;
    UserState user;
    try {
        runTask(KeyValueStore::instance().removeAll());
        runTask(SignRepository().login(account.login, account.password));
        const Credentials credentials = runTask(SignRepository().getCredentials());
        user.credentials = LoadState<Credentials>::ofValue(credentials);
        cameras = runTask(CamerasRepository().fetchCameras());
    } catch (...) {
        std::fprintf(stderr, "bench_reachability: sign-in or cameras fetch failed: %s\n",
            qPrintable(describeException(std::current_exception())));
        return 1;
    }
    std::printf("signed in; %zu cameras fetched\n", cameras.size());

    StateContainer container;
    std::vector<CameraViewModel *> viewModels;
    for (const auto &camera : cameras)
        viewModels.push_back(container.cameraViewModel(
            std::make_shared<const CameraState>(CameraState::fromCamera(camera))));
    const int checks = int(2 * viewModels.size());

    StallProbe probe;
    {
        // What the probe itself costs when nothing else runs.
        const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer idle;
        idle.start();
        waitUntil(idle, 1000);
        std::printf("idle event loop with the 1 ms probe: %.1f ms CPU per second\n",
            (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3 * 1000.0 / double(idle.elapsed()));
    }

    std::vector<RoundFigures> rounds;
    QElapsedTimer schedule;
    schedule.start();
    for (int round = 0; round < options.rounds; ++round) {
        const bool onTime = round == 0 || waitUntil(schedule, qint64(round) * options.intervalMs);
        RoundFigures figures = measureRound(probe, simPid, checks, [&](const auto &ended) {
            for (CameraViewModel *viewModel : viewModels) {
                fireAndForget(tracked(viewModel->checkLocalConnection(user), ended));
                fireAndForget(tracked(viewModel->checkRemoteConnection(user), ended));
            }
        });
        figures.late = !onTime;
        for (CameraViewModel *viewModel : viewModels) {
            figures.localOk += viewModel->state()->localConnection.hasValue() ? 1 : 0;
            figures.remoteOk += viewModel->state()->remoteConnection.hasValue() ? 1 : 0;
        }
        rounds.push_back(figures);
    }

    std::vector<RoundFigures> floorRounds;
    if (options.floor) {
        const QByteArray cookie = account.cookie().toUtf8();
        const QByteArray authorization
            = user.credentials.valueOrNull()->toAuthorizationHeader().toUtf8();
        BareChecks bare(cookie, authorization);
        const qint64 base = schedule.elapsed() + options.intervalMs;
        int floorSuccesses = 0;
        for (int round = 0; round < options.rounds; ++round) {
            const bool onTime = waitUntil(schedule, base + qint64(round) * options.intervalMs);
            RoundFigures figures = measureRound(probe, simPid, checks, [&](const auto &ended) {
                for (const auto &camera : cameras) {
                    bare.check(*camera, camera->lan(), ended);
                    bare.check(*camera, camera->wan(), ended);
                }
            });
            figures.late = !onTime;
            figures.localOk = bare.successes() - floorSuccesses;
            floorSuccesses = bare.successes();
            floorRounds.push_back(figures);
        }
    }

    std::printf("\n%d cameras, %d checks per round, rounds every %d s; CPU: user + system time "
                "of this process (the simulator runs in its own, shown for scale)\n",
        int(cameras.size()), checks, options.intervalMs / 1000);
    printTable("Both connection checks of every camera (CameraViewModel)", rounds, checks, true);
    if (options.floor) {
        printTable("Floor: the same GETs through a bare QNetworkAccessManager", floorRounds, checks,
            false);
        std::printf("floor checks with both requests answered, per round:");
        for (const RoundFigures &r : floorRounds)
            std::printf(" %d", r.localOk);
        std::printf("\n");
    }

    // The figure for the table: the list model's rounds when they run, else the view models'.
    std::vector<RoundFigures> ours = rounds;
    if (options.listModel) {
        // The cameras list as the screen runs it: its model fetches the cameras and schedules the
        // checks itself, spread over each round's first second. A round is a period's window.
        StateContainer listState;
        CamerasListModel model;
        model.setAppState(&listState);
        auto *app = static_cast<ProfilingApplication *>(QCoreApplication::instance());
        app->profiling = options.diagnose;
        waitUntil(schedule, schedule.elapsed() + options.intervalMs);
        model.start();
        QElapsedTimer fetched;
        fetched.start();
        while (model.rowCount() == 0 && fetched.elapsed() < 30000)
            waitUntil(fetched, fetched.elapsed() + 5);
        std::vector<RoundFigures> listRounds;
        QElapsedTimer windows;
        windows.start();
        for (int round = 0; round < options.rounds; ++round) {
            RoundFigures figures;
            probe.reset();
            const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const double sim0 = processCpuSeconds(simPid);
            waitUntil(windows, qint64(round + 1) * options.intervalMs);
            figures.wallMs = options.intervalMs;
            figures.cpuMs = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) * 1e3;
            figures.mainCpuMs = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) * 1e3;
            figures.simCpuMs = (processCpuSeconds(simPid) - sim0) * 1e3;
            figures.stallMs = probe.longestStallMs();
            figures.cpuStallMs = probe.longestCpuStallMs();
            for (int row = 0; row < model.rowCount(); ++row) {
                const auto &state = *model.cameraViewModel(row)->state();
                figures.localOk += state.localConnection.hasValue() ? 1 : 0;
                figures.remoteOk += state.remoteConnection.hasValue() ? 1 : 0;
            }
            listRounds.push_back(figures);
        }
        printTable("The cameras list's model (CamerasListModel), each round a whole period",
            listRounds, 2 * model.rowCount(), true);
        ours = listRounds;
        if (options.diagnose) {
            app->profiling = false;
            app->printWorst();
        }
    }

    {
        const auto medianOf = [](const std::vector<RoundFigures> &list, auto field) {
            std::vector<double> values;
            for (const RoundFigures &r : list)
                values.push_back(r.*field);
            return values.empty() ? -1.0 : testsupport::median(values);
        };
        int local = 0, remote = 0;
        for (const RoundFigures &r : ours) {
            local += r.localOk;
            remote += r.remoteOk;
        }
        int floorOk = 0;
        for (const RoundFigures &r : floorRounds)
            floorOk += r.localOk;
        const std::string what = std::to_string(cameras.size()) + " cameras";
        const std::string note = std::to_string(ours.size()) + " rounds, ours "
            + std::to_string(local) + " local and " + std::to_string(remote)
            + " remote successes, floor " + std::to_string(floorOk) + " both-answered checks";
        printResult("Reachability " + what + ": longest own-work stall (median round)",
            medianOf(ours, &RoundFigures::cpuStallMs),
            medianOf(floorRounds, &RoundFigures::cpuStallMs), "ms CPU", "ours<=16", note);
        printResult("Reachability " + what + ": longest wall stall (median round)",
            medianOf(ours, &RoundFigures::stallMs), medianOf(floorRounds, &RoundFigures::stallMs),
            "ms", "ratio<=1.00", note);
    }

    if (options.diagnose) {
        // Every check starts by reading the support-site record from the store.
        std::vector<RoundFigures> vault;
        int failed = 0;
        waitUntil(schedule, schedule.elapsed() + options.intervalMs);
        vault.push_back(measureRound(probe, simPid, checks, [&](const auto &ended) {
            for (int i = 0; i < checks; ++i) {
                fireAndForget([](std::function<void()> ended, int *failed) -> QCoro::Task<> {
                    try {
                        co_await KeyValueStore::instance().read(
                            QStringLiteral("helpdeskCredentials"));
                    } catch (...) {
                        ++*failed;
                    }
                    ended();
                }(ended, &failed));
            }
        }));
        printTable(
            "The checks' first step alone: reads of the support-site record", vault, checks, false);
        std::printf("failed reads: %d of %d\n", failed, checks);

        std::vector<QMap<QString, int>> reasons(std::size_t(options.rounds));
        std::vector<RoundFigures> steps;
        const qint64 base = schedule.elapsed() + options.intervalMs;
        for (int round = 0; round < options.rounds; ++round) {
            const bool onTime = waitUntil(schedule, base + qint64(round) * options.intervalMs);
            QMap<QString, int> *tally = &reasons[std::size_t(round)];
            steps.push_back(measureRound(probe, simPid, checks, [&](const auto &ended) {
                for (const auto &camera : cameras) {
                    fireAndForget(diagnosedCheck(camera, false, user, tally, ended));
                    fireAndForget(diagnosedCheck(camera, true, user, tally, ended));
                }
            }));
            steps.back().late = !onTime;
        }
        printTable("The checks' steps, failures kept", steps, checks, false);
        for (std::size_t round = 0; round < reasons.size(); ++round) {
            std::printf("round %zu:\n", round + 1);
            for (auto it = reasons[round].cbegin(); it != reasons[round].cend(); ++it)
                std::printf("%6d  %s\n", it.value(), qPrintable(it.key()));
        }
    }

    try {
        runTask(KeyValueStore::instance().removeAll());
    } catch (...) {
    }
    sim.terminate();
    sim.waitForFinished(10000);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QStandardPaths::setTestModeEnabled(true);
    ProfilingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvanto-plus-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Both connection checks of every camera of a large simulated site, started together every "
        "10 seconds. Run it inside scripts/with-test-session.sh."));
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"),
        QStringLiteral("Rounds of checks (default 3)."), QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption cameras(QStringLiteral("cameras"),
        QStringLiteral("Cameras of the site (default 1000)."), QStringLiteral("N"),
        QStringLiteral("1000"));
    const QCommandLineOption interval(QStringLiteral("interval"),
        QStringLiteral("Seconds between the starts of two rounds (default 10)."),
        QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption noFloor(
        QStringLiteral("no-floor"), QStringLiteral("Skip the bare QNetworkAccessManager rounds."));
    const QCommandLineOption simulator(QStringLiteral("sim"),
        QStringLiteral("The simulator executable (default: the build's orvanto-sim)."),
        QStringLiteral("PATH"), testsupport::builtFile("src/sim/orvanto-sim"));
    const QCommandLineOption diagnose(QStringLiteral("diagnose"),
        QStringLiteral("Also time the sign-in record reads alone and list why checks failed."));
    const QCommandLineOption noList(QStringLiteral("no-list"),
        QStringLiteral("Skip the rounds of the cameras list's own model."));
    parser.addOptions({rounds, cameras, interval, noFloor, noList, diagnose, simulator});
    parser.process(app);

    Options options;
    bool ok[3] = {};
    options.rounds = parser.value(rounds).toInt(&ok[0]);
    options.cameras = parser.value(cameras).toInt(&ok[1]);
    options.intervalMs = parser.value(interval).toInt(&ok[2]) * 1000;
    if (!ok[0] || !ok[1] || !ok[2] || options.rounds < 1 || options.cameras < 1
        || options.cameras > sim::kLargeSiteMaxCameras || options.intervalMs < 0) {
        std::fprintf(stderr, "bench_reachability: bad --rounds, --cameras or --interval\n");
        return 2;
    }
    options.floor = !parser.isSet(noFloor);
    options.diagnose = parser.isSet(diagnose);
    options.listModel = !parser.isSet(noList);
    options.simulator = parser.value(simulator);
    return run(options);
}
