/*
 * Checks how the program's settings are put together from built-in defaults, a configuration file,
 * environment variables and command-line options, each source overriding the ones before it. The
 * tests go through resolveWith(), which parses a list of arguments and hands the parser to
 * Settings::resolve(). File and environment are state shared by the whole process, so init()
 * clears both before each test. The rest covers values that must be refused with an OrvantoError.
 */
#include "exceptions/orvanto_error.h"
#include "settings/settings.h"
#include "support/test_main.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

namespace {
// Takes only the options; the program name is put in front because the parser skips the first
// entry. parse() reports a bad option by returning false, where process() would end the test
// program, and the failure is turned into the same exception that resolve() uses.
Settings resolveWith(const QStringList &arguments)
{
    QCommandLineParser parser;
    Settings::addOptions(parser);
    if (!parser.parse(QStringList{QStringLiteral("orvanto")} + arguments))
        throw OrvantoError(parser.errorText());
    return Settings::resolve(parser);
}
} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QFile::remove(Settings::configFilePath());
        qunsetenv("ORVANTO_SUPPORT_SITE");
        qunsetenv("ORVANTO_PARDEX_PASSWORD");
    }

    // With no file, variable or option present, the built-in login comes through and the support
    // site already uses https.
    void defaultsShipThePardexLogin()
    {
        const Settings settings = resolveWith({});
        QCOMPARE(settings.pardexControllerCredentials.login, QStringLiteral("admin"));
        QCOMPARE(settings.pardexControllerCredentials.password, QStringLiteral("kt20481937"));
        QCOMPARE(settings.supportSite.scheme(), QStringLiteral("https"));
    }

    void laterSourcesWin()
    {
        // Opening a file for writing creates the file but not its folder, which may not exist yet
        // on a fresh account.
        QDir().mkpath(QFileInfo(Settings::configFilePath()).path());
        QFile file(Settings::configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "supportSite=https://file.example\npardexLogin=fromfile\npardexPassword=filepass\n");
        // Closing writes out what is still buffered; resolve() opens the file by itself and could
        // otherwise find it empty.
        file.close();
        QCOMPARE(resolveWith({}).supportSite.host(), QStringLiteral("file.example"));
        QCOMPARE(resolveWith({}).pardexControllerCredentials.password, QStringLiteral("filepass"));

        qputenv("ORVANTO_SUPPORT_SITE", "https://env.example");
        QCOMPARE(resolveWith({}).supportSite.host(), QStringLiteral("env.example"));

        const Settings settings = resolveWith(
            {QStringLiteral("--support-site"), QStringLiteral("http://127.0.0.1:8480")});
        QCOMPARE(settings.supportSite.host(), QStringLiteral("127.0.0.1"));
        // Sources are merged value by value. The option replaced only the support site, so the
        // login from the file still stands.
        QCOMPARE(settings.pardexControllerCredentials.login, QStringLiteral("fromfile"));
    }

    // https is accepted for any host here, plain http only for this very machine: localhost, the
    // IPv6 loopback, or an address starting with 127. A private LAN address doesn't count as
    // loopback. A path is refused even with https, and "support" has no scheme at all.
    void supportSiteMustBeHttpsOrLoopback_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QStringLiteral("https://support.example") << true;
        QTest::newRow("http loopback v4") << QStringLiteral("http://127.0.0.1:8480") << true;
        QTest::newRow("http loopback other") << QStringLiteral("http://127.3.2.1") << true;
        QTest::newRow("http localhost") << QStringLiteral("http://localhost:9000") << true;
        QTest::newRow("http loopback v6") << QStringLiteral("http://[::1]:9000") << true;
        QTest::newRow("plain http") << QStringLiteral("http://support.example") << false;
        QTest::newRow("http private lan") << QStringLiteral("http://192.168.1.2") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://support.example") << false;
        QTest::newRow("with path") << QStringLiteral("https://support.example/shop") << false;
        QTest::newRow("not a url") << QStringLiteral("support") << false;
    }

    void supportSiteMustBeHttpsOrLoopback()
    {
        QFETCH(QString, site);
        QFETCH(bool, accepted);
        bool ok = true;
        try {
            // The resolved settings are dropped, as only whether this throws matters.
            resolveWith({QStringLiteral("--support-site"), site});
        } catch (const OrvantoError &e) {
            ok = false;
            // The message must name the support site, so a refusal for some other reason doesn't
            // pass as the expected one.
            QVERIFY(e.message().contains(QStringLiteral("support site")));
        }
        QCOMPARE(ok, accepted);
    }

    // The file is looked for while the settings are resolved, so a wrong path shows at once and
    // not at the first connection.
    void missingCaFileIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(OrvantoError,
            resolveWith({QStringLiteral("--ca-file"), QStringLiteral("/nonexistent.pem")}));
    }
};

ORVANTO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
