// The simulated streams, played by the mpv command-line player with the camera login.
#include "support/test_main.h"

#include "sim/frame_stamp.h"
#include "sim/generated_sites.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace sim;

// Plays simulated camera streams with a real mpv process and checks both ends: mpv's exit code and
// output files, and what the simulator logged or stamped into the pictures. initTestCase starts
// one simulator that the rows of mpvPlays share, so its event log grows from row to row. The stamp
// test starts a simulator of its own for the stamped row and uses the shared one for the other.
// Both tests wait for mpv with the event loop running, and --frames=3 lets mpv end by itself.
class TestSimRtsp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mpvPlays_data();
    void mpvPlays();
    void stampedPicturesCarryTheirSendTime_data();
    void stampedPicturesCarryTheirSendTime();

private:
    std::unique_ptr<Simulator> m_sim;
};

void TestSimRtsp::initTestCase()
{
    // A skip in initTestCase skips the test functions too, so m_sim, still null here, is not used.
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
        QSKIP("mpv is not installed (scripts/setup.sh installs it)");
    Scenario scenario = demoScenario();
    // Changed before the Simulator is built from the scenario. Only pellam is switched to Basic;
    // the rows for the other servers expect Digest.
    scenario.server(QStringLiteral("pellam"))->rtspAuth = ServerConfig::RtspAuth::Basic;
    m_sim = std::make_unique<Simulator>(scenario);
    QString error;
    QVERIFY2(m_sim->start(&error), qPrintable(error));
}

void TestSimRtsp::mpvPlays_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QString>("title"); // of the camera whose picture is served; "" when refused
    QTest::addColumn<QString>("scheme"); // of the answer to the server's challenge

    QTest::newRow("Axis, P7304 camera 2, camera login")
        << "p7304"
        << "operateur"
        << "cam-2468"
        << "/axis-media/"
           "media.amp?videocodec=h264&resolution=4CIF&compression=30&fps=25&audio=1&camera=2"
        << "Atelier B"
        << "Digest";
    // One digit of the password differs from the accepted cam-2468, so the login is the only
    // ground for refusal.
    QTest::newRow("Axis, wrong password")
        << "korvel"
        << "operateur"
        << "cam-2469"
        << "/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1"
        << ""
        << "Digest";
    QTest::newRow("Pardex, controller login") << "pardex"
                                              << "admin"
                                              << "kt20481937"
                                              << "/ch1-s2"
                                              << "Serre"
                                              << "Digest";
    QTest::newRow("Axis, Basic chosen by the scenario")
        << "pellam"
        << "operateur"
        << "cam-2468"
        << "/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1"
        << "Entrée principale"
        << "Basic";
    QTest::newRow("Axis, Basic, wrong password")
        << "pellam"
        << "operateur"
        << "cam-2469"
        << "/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1"
        << ""
        << "Basic";
}

void TestSimRtsp::mpvPlays()
{
    QFETCH(QString, server);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, pathAndQuery);
    QFETCH(QString, title);
    QFETCH(QString, scheme);
    // Address and port come from the running simulator's scenario, not from a fresh
    // demoScenario().
    const ServerConfig *s = m_sim->scenario().server(server);
    QUrl url;
    url.setScheme(QStringLiteral("rtsp"));
    url.setUserName(login);
    url.setPassword(password);
    url.setHost(s->lanAddress);
    url.setPort(s->rtspPort);
    // Split at the first '?', because setPath would encode it as part of the path. In
    // "/axis-media/media.amp?videocodec=..." q is 21, leaving "/axis-media/media.amp" as the path;
    // "/ch1-s2" gives -1 and is taken whole, with no query.
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q));
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1));

    QTemporaryDir shots;
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    // The image and null outputs need neither display nor sound device, yet both tracks are still
    // opened, as the output checks below require. The message level silences everything but
    // cplayer, which prints the track lines searched for there.
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--vo=image"),
            QStringLiteral("--vo-image-outdir=") + shots.path(), QStringLiteral("--ao=null"),
            QStringLiteral("--frames=3"), QStringLiteral("--rtsp-transport=tcp"),
            QStringLiteral("--msg-level=all=no,cplayer=info"), url.toString()});
    QVERIFY(mpv.waitForStarted());
    // Runs on the test's event loop: the simulator answers while mpv plays.
    QTRY_VERIFY_WITH_TIMEOUT(mpv.state() == QProcess::NotRunning, 30000);
    const QByteArray output = mpv.readAll();

    // Both requests carry the login; only the right one gets past DESCRIBE.
    QList<QJsonObject> describes;
    // Nothing clears the log between rows, and pellam has two of them. Filtering by server and
    // taking the last event finds this row's own attempt.
    for (const QJsonObject &e : m_sim->events(QStringLiteral("rtsp"))) {
        if (e.value(QStringLiteral("server")).toString() == server
            && e.value(QStringLiteral("event")).toString() == QLatin1String("describe"))
            describes.append(e);
    }
    QVERIFY(!describes.isEmpty());
    const QJsonObject authorization
        = describes.last().value(QStringLiteral("authorization")).toObject();
    QCOMPARE(authorization.value(QStringLiteral("login")).toString(), login);
    QCOMPARE(authorization.value(QStringLiteral("scheme")).toString(), scheme);

    // An empty title marks a refused row: mpv must fail and the logged login must be invalid. The
    // checks on tracks and pictures would not hold, hence the early return.
    if (title.isEmpty()) {
        QVERIFY(mpv.exitCode() != 0);
        QCOMPARE(authorization.value(QStringLiteral("valid")).toBool(), false);
        return;
    }
    QVERIFY2(mpv.exitCode() == 0, output.constData());
    QCOMPARE(authorization.value(QStringLiteral("valid")).toBool(), true);
    QVERIFY2(output.contains("Video --vid=1 (h264"), output.constData());
    QVERIFY2(output.contains("Audio --aid=1 (pcm_alaw"), output.constData());
    QVERIFY(!QDir(shots.path()).entryList(QDir::Files).isEmpty());
    // url.path() leaves out the query, so the logged path must come without it too.
    QCOMPARE(describes.last().value(QStringLiteral("path")).toString(), url.path());
}

void TestSimRtsp::stampedPicturesCarryTheirSendTime_data()
{
    QTest::addColumn<bool>("stamped");
    QTest::newRow("stamped") << true;
    QTest::newRow("not stamped") << false;
}

void TestSimRtsp::stampedPicturesCarryTheirSendTime()
{
    QFETCH(bool, stamped);
    // Built in both rows but started only in the stamped one, after the stamps are switched on.
    // The other row reads from the shared simulator, which never had them switched on.
    Simulator stampingSim(demoScenario());
    if (stamped) {
        stampingSim.setFrameStamps(true);
        QString error;
        QVERIFY2(stampingSim.start(&error), qPrintable(error));
    }
    Simulator &sim = stamped ? stampingSim : *m_sim;
    const ServerConfig *s = sim.scenario().server(QStringLiteral("korvel"));
    const QString url
        = QStringLiteral("rtsp://operateur:cam-2468@%1:%2/axis-media/media.amp?"
                         "videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1")
              .arg(s->lanAddress)
              .arg(s->rtspPort);
    // Three pictures as they were decoded, raw: each an I420 picture, its luma plane first.
    QTemporaryDir output;
    const QString pictures = output.filePath(QStringLiteral("pictures.yuv"));
    const quint32 before = frameStamp::nowMs();
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    // With --o mpv encodes to a file instead of showing the pictures. Raw video has no header or
    // container, so the file is just the pictures end to end.
    mpv.start(QStringLiteral("mpv"),
        {QStringLiteral("--no-config"), QStringLiteral("--no-audio"),
            QStringLiteral("--o=") + pictures, QStringLiteral("--of=rawvideo"),
            QStringLiteral("--ovc=rawvideo"), QStringLiteral("--frames=3"), url});
    QVERIFY(mpv.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(mpv.state() == QProcess::NotRunning, 30000);
    QVERIFY2(mpv.exitCode() == 0, mpv.readAll().constData());
    const quint32 after = frameStamp::nowMs();

    QFile file(pictures);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // A CIF picture in I420 is 352 * 288 = 101376 luma bytes plus half as many for chroma, 152064
    // in all. Three make 456192 bytes; a missing picture or another size fails the comparison
    // below.
    constexpr int kWidth = 352, kHeight = 288, kPicture = kWidth * kHeight * 3 / 2;
    QCOMPARE(data.size(), 3 * kPicture);
    QList<quint32> times;
    for (int picture = 0; picture < 3; ++picture) {
        const auto *luma = reinterpret_cast<const uchar *>(data.constData()) + picture * kPicture;
        // The reader asks for points and gets light or dark back. Coordinates are cut to whole
        // pixels: (10.7, 2.9) reads luma[2 * 352 + 10], byte 714 of the picture.
        const std::optional<quint32> time = frameStamp::read(
            [&](double x, double y) { return luma[int(y) * kWidth + int(x)] > 128; });
        QCOMPARE(time.has_value(), stamped);
        if (time)
            times.append(*time);
    }
    // Sent while mpv ran, in order.
    for (qsizetype i = 0; i < times.size(); ++i) {
        // Both spans start at before, so a picture's time must fall within mpv's run. Without
        // stamps the list is empty and the loop does nothing.
        QVERIFY(frameStamp::elapsedMs(before, times[i]) <= frameStamp::elapsedMs(before, after));
        // At the 12 pictures a second asked for, neighbours are about 83 ms apart, so the limit
        // leaves ample room for a slow machine.
        if (i > 0)
            QVERIFY(frameStamp::elapsedMs(times[i - 1], times[i]) < 1000);
    }
}

ORVANTO_TEST_MAIN(TestSimRtsp)
#include "tst_sim_rtsp.moc"
