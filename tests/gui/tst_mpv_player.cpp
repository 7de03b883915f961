#include "sim/fault.h"
#include "model/camera/camera_state.h"
#include "sim/simulator.h"
#include "support/gui_test_main.h"
#include "support/sim_fixture.h"
#include "support/video_test_window.h"
#include "video/clip_recorder.h"
#include "video/mpv_player.h"

#include <mpv/client.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QtTest>

namespace {

/// An RTSP server that accepts connections and never answers: libmpv would wait for it forever.
class SilentServer
{
public:
    SilentServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                m_sockets.append(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl address() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("rtsp"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server.serverPort());
        url.setPath(QStringLiteral("/live"));
        return url;
    }
    int connections() const { return int(m_sockets.size()); }
    bool allClosed() const
    {
        return std::all_of(m_sockets.begin(), m_sockets.end(), [](QTcpSocket *socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
};

QMutex s_logMutex;
QStringList s_log;

void captureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    const QMutexLocker lock(&s_logMutex);
    s_log.append(QString::fromUtf8(context.category) + QLatin1Char(' ') + message);
}

QStringList capturedLog()
{
    const QMutexLocker lock(&s_logMutex);
    return s_log;
}

/// What libmpv reads back from a recorded file: a file whose end was not written has no duration.
struct ClipFacts
{
    double seconds = 0;
    QSize size;
};

ClipFacts readClip(const QString &path)
{
    ClipFacts facts;
    mpv_handle *probe = mpv_create();
    if (!probe)
        return facts;
    mpv_set_option_string(probe, "vo", "null");
    mpv_set_option_string(probe, "ao", "null");
    mpv_set_option_string(probe, "pause", "yes");
    mpv_initialize(probe);
    mpv_observe_property(probe, 1, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(probe, 2, "width", MPV_FORMAT_INT64);
    mpv_observe_property(probe, 3, "height", MPV_FORMAT_INT64);
    const QByteArray file = path.toUtf8();
    const char *args[] = {"loadfile", file.constData(), nullptr};
    mpv_command_async(probe, 0, args);
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && (facts.seconds <= 0 || facts.size.isEmpty())) {
        const mpv_event *event = mpv_wait_event(probe, 0.2);
        if (event->event_id == MPV_EVENT_END_FILE)
            break;
        if (event->event_id != MPV_EVENT_PROPERTY_CHANGE)
            continue;
        const auto *property = static_cast<const mpv_event_property *>(event->data);
        if (property->format == MPV_FORMAT_DOUBLE)
            facts.seconds = *static_cast<const double *>(property->data);
        else if (property->format == MPV_FORMAT_INT64 && event->reply_userdata == 2)
            facts.size.setWidth(int(*static_cast<const int64_t *>(property->data)));
        else if (property->format == MPV_FORMAT_INT64)
            facts.size.setHeight(int(*static_cast<const int64_t *>(property->data)));
    }
    mpv_terminate_destroy(probe);
    return facts;
}

} // namespace

// The player's own behaviour around a stream: stalls, failures, secrets in libmpv's log, shutdown.
class TestMpvPlayer : public QObject
{
    Q_OBJECT

private:
    /// The low-quality stream of the simulated site's single-camera server.
    QUrl simulatedStream(const QString &password = simfixture::cameraLogin().password) const
    {
        const sim::ServerConfig &server = *m_sim->scenario().server(QStringLiteral("single"));
        QUrl url(QStringLiteral("rtsp:/axis-media/media.amp?videocodec=h264&resolution=CIF"
                                "&compression=50&fps=12&audio=1"));
        url.setHost(server.lanAddress);
        url.setPort(server.rtspPort);
        url.setUserName(simfixture::cameraLogin().login);
        url.setPassword(password);
        return url;
    }

    QQmlEngine m_engine;
    std::unique_ptr<sim::Simulator> m_sim;

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_sim = std::make_unique<sim::Simulator>(
            simfixture::threeServerSite(95, QStringLiteral("player")));
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
    }

    void aRefusedStreamTellsItsStatus_data()
    {
        QTest::addColumn<int>("status"); // the server's refusal, 0 for none
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("refusedStatus");
        const QString right = simfixture::cameraLogin().password;
        QTest::newRow("400 Bad Request") << 400 << right << 400;
        QTest::newRow("401 Unauthorized") << 401 << right << 401;
        QTest::newRow("403 Forbidden") << 403 << right << 403;
        QTest::newRow("404 Not Found") << 404 << right << 404;
        QTest::newRow("503 Service Unavailable: may mend") << 503 << right << 0;
        QTest::newRow("a wrong password") << 0 << QStringLiteral("not-the-password") << 401;
    }

    void aRefusedStreamTellsItsStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, password);
        QFETCH(int, refusedStatus);
        // What it tests warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* (was refused: |failed: )")));
        if (status)
            m_sim->setServerFault(QStringLiteral("single"), sim::Fault::refuseRtsp(status));
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        player->setAutoReconnect(true);
        QSignalSpy errors(player, &MpvPlayer::errorOccurred);

        player->open(simulatedStream(password));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        // Once the server has said why.
        QTRY_VERIFY_WITH_TIMEOUT(player->isReconnecting() || player->refusedStatus(), 5000);
        QCOMPARE(player->refusedStatus(), refusedStatus);
        // A refusal is asked for again at the slowest step only, and not as a reconnection.
        QCOMPARE(player->isReconnecting(), refusedStatus == 0);

        // The server asks for the login before it serves: a 401 on the way is no refusal.
        m_sim->clearFaults();
        player->open(simulatedStream());
        QCOMPARE(player->refusedStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QCOMPARE(player->refusedStatus(), 0);
    }

    void watchdogReportsAStalledStream()
    {
        // What it tests warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* delivered nothing")));
        SilentServer server;
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        player->setStallTimeout(1000);
        QSignalSpy stalled(player, &MpvPlayer::stalledChanged);

        player->open(server.address());
        QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, 10000);
        QVERIFY(!player->isStalled());
        QTRY_VERIFY_WITH_TIMEOUT(player->isStalled(), 5000);
        QCOMPARE(stalled.count(), 1);
        QVERIFY(player->isBuffering());
        QVERIFY(!player->isPlaying());

        // Reopening starts a new wait; stopping leaves nothing to call stalled.
        player->open(testPattern());
        QVERIFY(!player->isStalled());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        QTest::qWait(1500);
        QVERIFY(!player->isStalled());
        player->stop();
        QVERIFY(!player->isBuffering());
        QVERIFY(!player->isPlaying());
    }

    void playingRunsNoScriptThread()
    {
        // libmpv starts its console, statistics and auto-profile scripts unless each is turned
        // off: a Lua thread per script and player, which a wall of nine pays nine times.
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        video.player()->open(testPattern());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 10000);
        QStringList threads;
        for (const QString &task :
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly))
                threads.append(QString::fromUtf8(comm.readAll()).trimmed());
        }
        QVERIFY(threads.contains(QStringLiteral("mpv/mpv core")));
        QCOMPARE(threads.filter(QStringLiteral("lua")), QStringList());
    }

    void playsACamerasStreamUnderEitherChallenge_data()
    {
        QTest::addColumn<bool>("basic");
        QTest::newRow("Digest, the servers' default") << false;
        QTest::newRow("Basic, chosen by the site") << true;
    }

    void playsACamerasStreamUnderEitherChallenge()
    {
        QFETCH(bool, basic);
        // Characters that mean something in an address, which the answer needs decoded. (No
        // colon in the login: Basic cannot carry one, and FFmpeg's Digest splits at the first.)
        const Credentials login{QStringLiteral("vi@ew/er"), QStringLiteral("p@ss:w/rd%")};
        sim::AccountConfig account
            = simfixture::threeServerAccount(75, QStringLiteral("challenge"));
        account.cameraLogin = login.login;
        account.cameraPassword = login.password;
        account.servers[1].rtspAuth
            = basic ? sim::ServerConfig::RtspAuth::Basic : sim::ServerConfig::RtspAuth::Digest;
        sim::CameraConfig quay;
        quay.title = QStringLiteral("Quai");
        quay.type = QStringLiteral("TARSEL");
        quay.serverId = account.servers[1].id;
        account.cameras = {quay};
        sim::Simulator simulator(simfixture::scenarioOf(account));
        QString error;
        QVERIFY2(simulator.start(&error), qPrintable(error));
        const auto camera = simfixture::cameraOnServer(
            simulator.scenario(), quay.type, quay.serverId, quay.cameraNumber);
        const auto state = CameraState::fromCamera(camera).copyWith({.ip = camera->lan()});

        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        video.player()->open(camera->rtspUrl(state, login, 0));
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 20000);
        QJsonObject answered;
        for (const QJsonObject &event : simulator.events(QStringLiteral("rtsp"))) {
            const QJsonObject authorization
                = event.value(QStringLiteral("authorization")).toObject();
            if (event.value(QStringLiteral("event")).toString() == QLatin1String("describe")
                && authorization.value(QStringLiteral("valid")).toBool())
                answered = authorization;
        }
        QCOMPARE(answered.value(QStringLiteral("scheme")).toString(),
            basic ? QStringLiteral("Basic") : QStringLiteral("Digest"));
        QCOMPARE(answered.value(QStringLiteral("login")).toString(), login.login);
        video.player()->stop();
    }

    void failureToOpenIsReported()
    {
        // What it tests warns.
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* failed: ")));
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        QSignalSpy errors(player, &MpvPlayer::errorOccurred);

        player->open(QUrl(QStringLiteral("rtsp://127.0.0.1:%1/live").arg(port)));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QVERIFY(!player->errorString().isEmpty());
        QVERIFY(!player->isBuffering());
        QVERIFY(!player->isPlaying());
    }

    void passwordsNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("Zq7secretword");
        QTest::newRow("slash, at and colon") << QStringLiteral("Zq7/sec@ret:word");
    }

    void passwordsNeverReachTheLog()
    {
        QFETCH(QString, password);
        SilentServer server;
        QUrl address = server.address();
        address.setUserName(QStringLiteral("viewer"));
        address.setPassword(password);
        // libmpv's most talkative level, where it quotes the address it opens.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanto.*.debug=true"));
        s_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        {
            VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
            QVERIFY2(video.window(), qPrintable(video.errors()));
            video.player()->open(address);
            // The connection proves that the address reached FFmpeg whole despite its delimiters.
            QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(capturedLog()
                                         .filter(QStringLiteral("orvanto.video.mpv"))
                                         .join(QLatin1Char('\n'))
                                         .contains(QStringLiteral("viewer:***@127.0.0.1")),
                5000);
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        const QString log = capturedLog().join(QLatin1Char('\n'));
        QVERIFY(!log.contains(password));
        QVERIFY(!log.contains(QString::fromUtf8(QUrl::toPercentEncoding(password))));
        QVERIFY(!log.contains(QStringLiteral("Zq7")));
    }

    void recordsClipsThatPlayBack()
    {
        QTemporaryDir folder;
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        video.player()->open(simulatedStream());
        QTRY_VERIFY_WITH_TIMEOUT(video.player()->isPlaying(), 20000);
        ClipRecorder recorder;
        recorder.setPlayer(video.player());
        recorder.setFolder(folder.filePath(QStringLiteral("Vidéos")));
        recorder.setTitle(QStringLiteral("Quai / nord"));
        QSignalSpy saved(&recorder, &ClipRecorder::clipSaved);

        QElapsedTimer recorded;
        recorded.start();
        recorder.start();
        QVERIFY(recorder.isRecording());
        QTRY_COMPARE_WITH_TIMEOUT(recorder.elapsedText(), QStringLiteral("0:05"), 7000);
        recorder.stop();
        const double seconds = double(recorded.elapsed()) / 1000;
        QCOMPARE(saved.count(), 1);
        // Right away again: never over the first, whatever second it is.
        recorder.start();
        QTest::qWait(1500);
        recorder.stop();
        QCOMPARE(saved.count(), 2);
        const QString first = saved.at(0).at(0).toString();
        const QString second = saved.at(1).at(0).toString();
        QVERIFY(first != second);
        QVERIFY2(QFileInfo(first).fileName().startsWith(QStringLiteral("Quai _ nord 20")),
            qPrintable(first));
        QVERIFY(first.endsWith(QStringLiteral(".ts")));
        QVERIFY(video.player()->isPlaying());

        // libmpv finishes the file in its own time.
        ClipFacts facts;
        QTRY_VERIFY_WITH_TIMEOUT((facts = readClip(first)).seconds > 0, 10000);
        // About what was recorded: a busy machine may take longer than 5 s to stop.
        QVERIFY2(qAbs(facts.seconds - seconds) <= 1,
            qPrintable(QStringLiteral("%1 s in a clip of %2 s").arg(facts.seconds).arg(seconds)));
        QCOMPARE(facts.size, video.player()->videoSize());
        QVERIFY(QFileInfo::exists(second));
    }

    void aReconnectionStartsANewClip()
    {
        const testsupport::ExpectedWarnings expected(
            QRegularExpression(QStringLiteral("^The stream .* delivered nothing")));
        QTemporaryDir folder;
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        player->setStallTimeout(1500);
        player->setAutoReconnect(true);
        player->open(simulatedStream());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 20000);
        ClipRecorder recorder;
        recorder.setPlayer(player);
        recorder.setFolder(folder.path());
        QSignalSpy saved(&recorder, &ClipRecorder::clipSaved);
        recorder.start();
        QTest::qWait(2000);

        m_sim->setServerFault(QStringLiteral("single"), sim::Fault::stallRtsp());
        const auto clear = qScopeGuard([this] { m_sim->clearFaults(); });
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
        QVERIFY(player->recordFile().isEmpty());
        QVERIFY(recorder.isRecording());
        m_sim->clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!player->recordFile().isEmpty(), 30000);
        QVERIFY(player->recordFile() != saved.at(0).at(0).toString());
        recorder.stop();
        QCOMPARE(saved.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(readClip(saved.at(0).at(0).toString()).seconds > 1, 10000);
    }

    void aClipThatCannotBeWrittenStopsRecordingOnly_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else a folder that cannot be made
        QTest::newRow("folder that cannot be made") << false;
        QTest::newRow("full disk") << true;
    }

    void aClipThatCannotBeWrittenStopsRecordingOnly()
    {
        QFETCH(bool, fullDisk);
        const testsupport::ExpectedWarnings expected(QRegularExpression(
            QStringLiteral("^(Recording stopped|Recording to .* failed|libmpv refused)")));
        QTemporaryDir folder;
        // Permissions stop no one running as root; a file where a folder should be stops all.
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        VideoTestWindow video(m_engine, QStringLiteral("VideoSurface"));
        QVERIFY2(video.window(), qPrintable(video.errors()));
        MpvPlayer *player = video.player();
        player->open(simulatedStream());
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 20000);
        ClipRecorder recorder;
        recorder.setPlayer(player);
        QSignalSpy failed(&recorder, &ClipRecorder::failed);

        if (fullDisk) {
            // Every write to /dev/full fails as on a full disk.
            const QString clip = folder.filePath(QStringLiteral("full.ts"));
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), clip));
            QSignalSpy playerFailed(player, &MpvPlayer::recordingFailed);
            player->record(clip);
            // The first write comes once the muxer's 32 KiB buffer is full: about 8 s of this
            // small stream after its next key frame, longer on a busy machine.
            QTRY_COMPARE_WITH_TIMEOUT(playerFailed.count(), 1, 30000);
            QCOMPARE(playerFailed.at(0).at(0).toString(), clip);
            QVERIFY(player->recordFile().isEmpty());
        } else {
            recorder.setFolder(folder.filePath(QStringLiteral("blocker/Vidéos")));
            recorder.start();
            QCOMPARE(failed.count(), 1);
            QVERIFY(!failed.at(0).at(0).toString().isEmpty());
            QVERIFY(!recorder.isRecording());
        }
        QTest::qWait(1000);
        QVERIFY(player->isPlaying());
        QVERIFY(!player->isStalled());
    }

    void disposingDuringAStalledOpenReleasesTheStream_data()
    {
        QTest::addColumn<QString>("surfaceType");
        QTest::newRow("OpenGL surface") << QStringLiteral("VideoSurface");
        QTest::newRow("software surface") << QStringLiteral("MpvSoftwareSurface");
    }

    void disposingDuringAStalledOpenReleasesTheStream()
    {
        QFETCH(QString, surfaceType);
        SilentServer server;
        auto video = std::make_unique<VideoTestWindow>(m_engine, surfaceType);
        QVERIFY2(video->window(), qPrintable(video->errors()));
        QVERIFY(QTest::qWaitForWindowExposed(video->window()));
        video->player()->open(server.address());
        QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, 10000);

        QElapsedTimer clock;
        clock.start();
        video.reset();
        QVERIFY2(clock.elapsed() < 3000, "disposing waited for the stalled stream");
        // The core shuts down and hangs up, even though the server never answered.
        QTRY_VERIFY_WITH_TIMEOUT(server.allClosed(), 5000);
    }
};

ORVANTO_GUI_TEST_MAIN(TestMpvPlayer)

#include "tst_mpv_player.moc"
