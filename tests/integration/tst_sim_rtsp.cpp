// The simulated streams, played by the mpv command-line player with the camera login.
#include "support/test_main.h"

#include "generated_sites.h"
#include "scenario.h"
#include "simulator.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace sim;

class TestSimRtsp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mpvPlays_data();
    void mpvPlays();

private:
    std::unique_ptr<Simulator> m_sim;
};

void TestSimRtsp::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty())
        QSKIP("mpv is not installed (scripts/setup.sh installs it)");
    m_sim = std::make_unique<Simulator>(demoScenario());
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

    QTest::newRow("Axis, P7304 camera 2, camera login")
        << "p7304"
        << "operateur"
        << "cam-2468"
        << "/axis-media/"
           "media.amp?videocodec=h264&resolution=4CIF&compression=30&fps=25&audio=1&camera=2"
        << "Atelier B";
    QTest::newRow("Axis, wrong password")
        << "korvel"
        << "operateur"
        << "cam-2469"
        << "/axis-media/media.amp?videocodec=h264&resolution=CIF&compression=50&fps=12&audio=1"
        << "";
    QTest::newRow("Pardex, controller login") << "pardex"
                                              << "admin"
                                              << "kt20481937"
                                              << "/ch1-s2"
                                              << "Serre";
}

void TestSimRtsp::mpvPlays()
{
    QFETCH(QString, server);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, pathAndQuery);
    QFETCH(QString, title);
    const ServerConfig *s = m_sim->scenario().server(server);
    QUrl url;
    url.setScheme(QStringLiteral("rtsp"));
    url.setUserName(login);
    url.setPassword(password);
    url.setHost(s->lanAddress);
    url.setPort(s->rtspPort);
    const qsizetype q = pathAndQuery.indexOf(QLatin1Char('?'));
    url.setPath(q < 0 ? pathAndQuery : pathAndQuery.left(q));
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1));

    QTemporaryDir shots;
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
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
    for (const QJsonObject &e : m_sim->events(QStringLiteral("rtsp"))) {
        if (e.value(QStringLiteral("server")).toString() == server
            && e.value(QStringLiteral("event")).toString() == QLatin1String("describe"))
            describes.append(e);
    }
    QVERIFY(!describes.isEmpty());
    const QJsonObject authorization
        = describes.last().value(QStringLiteral("authorization")).toObject();
    QCOMPARE(authorization.value(QStringLiteral("login")).toString(), login);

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
    QCOMPARE(describes.last().value(QStringLiteral("path")).toString(), url.path());
}

ORVANTO_TEST_MAIN(TestSimRtsp)
#include "tst_sim_rtsp.moc"
