// orvanto-cli's command line, sign-in and sign-out, through the real executable.
#include "support/cli_process.h"
#include "support/sim_fixture.h"
#include "support/test_main.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"

#include <QScopeGuard>

#include <memory>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// QTest data columns hold values of types registered with Qt's meta-type system. This lets the
// rows of loginFailureShowsTheSnackBarText_data carry a fault each.
Q_DECLARE_METATYPE(sim::Fault)

class TestCliAccount : public QObject
{
    Q_OBJECT

private:
    // One simulator serves the whole class. Its faults and recorded events are reset by init(),
    // while what sign-ins leave in the store behind m_cli lasts from one test to the next.
    std::unique_ptr<sim::Simulator> m_sim;
    CliRunner m_cli;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(CliRunner::program()), "orvanto-cli is not built");
        QString error;
        m_sim = simfixture::start(sim::demoScenario(), &error);
        // Checked before the next line dereferences the pointer; a failed start leaves its reason
        // in error.
        QVERIFY2(m_sim, qPrintable(error));
        m_cli.setSupportSite(m_sim->supportSiteUrl());
    }

    // Runs before each test function and before each of its data rows, so a fault set by one row
    // does not reach the next and event checks start from an empty record. Stored entries are not
    // touched here, which is why tests that need a signed-out start run logout themselves.
    void init()
    {
        m_sim->clearFaults();
        m_sim->clearEvents();
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{QStringLiteral("signin")};
        QTest::newRow("login without identifier") << QStringList{QStringLiteral("login")};
        QTest::newRow("login with two identifiers")
            << QStringList{QStringLiteral("login"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("option of another command")
            << QStringList{QStringLiteral("cameras"), QStringLiteral("--reveal")};
        // The title and the quality are both present, so it is the value of the second that must
        // be rejected, and before any request for the cameras goes out.
        QTest::newRow("unknown quality")
            << QStringList{QStringLiteral("url"), QStringLiteral("Hangar"), QStringLiteral("best")};
        QTest::newRow("negative index") << QStringList{QStringLiteral("control"),
            QStringLiteral("Hangar"), QStringLiteral("--index"), QStringLiteral("-1")};
        QTest::newRow("support site neither https nor loopback")
            << QStringList{QStringLiteral("--support-site"),
                   QStringLiteral("http://support.example.com"), QStringLiteral("cameras")};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        // A password is supplied on standard input for every row, so a login row cannot fail
        // merely for want of one.
        const CliResult result = m_cli.run(arguments, "demo-orvanto\n");
        QVERIFY2(result.finished, qPrintable(describe(result)));
        // 2 is the exit code for a command line that cannot be used. A well-formed command that
        // fails ends with 1, as the login tests below expect.
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        QVERIFY(!result.err.isEmpty());
        // The arguments are judged before any network traffic: even a row that names a camera
        // leaves no request at the simulator.
        QVERIFY(m_sim->events(QStringLiteral("http")).isEmpty());
    }

    void helpOfEveryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program") << QStringList{QStringLiteral("--help")}
                                 << QStringLiteral("control TITLE");
        // One row per command, named after it, beside the row for the program itself: seven in
        // all. Each command's own help must mention the shared option. A new command needs adding
        // here to be covered.
        for (const char *command : {"login", "logout", "cameras", "status", "control", "url"}) {
            QTest::newRow(command) << QStringList{QLatin1String(command), QStringLiteral("--help")}
                                   << QStringLiteral("--support-site");
        }
    }

    void helpOfEveryCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const CliResult result = m_cli.run(arguments);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(expected), qPrintable(result.out));
    }

    void controlHelpListsEveryOperation()
    {
        const CliResult result = m_cli.run({QStringLiteral("control"), QStringLiteral("--help")});
        QCOMPARE(result.exitCode, 0);
        // The leading spaces and the space after each entry are part of the match: they pin the
        // start of an indented line and the end of its last word, so a mention in running text is
        // less likely to pass.
        for (const char *line : {"  hold OPERATION MS ", "  tap OPERATION ", "  goToPreset N ",
                 "  stopCommandLoop ", "  wait MS "})
            QVERIFY2(result.out.contains(QLatin1String(line)), qPrintable(result.out));
    }

    void loginValidationSendsNothing_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no password") << QStringLiteral("demo") << QByteArray()
                                     << QStringList{QStringLiteral("Please enter your password")};
        // Just the first line counts as the password. The second holds a valid one, so reading on
        // past the empty line would let this row sign in.
        QTest::newRow("empty first line")
            << QStringLiteral("demo") << QByteArray("\ndemo-orvanto\n")
            << QStringList{QStringLiteral("Please enter your password")};
        // "demo-" has five characters, one short of the minimum of six; the line feed that ends
        // the line must not be counted as the sixth.
        QTest::newRow("five characters")
            << QStringLiteral("demo") << QByteArray("demo-\n")
            << QStringList{QStringLiteral("Password must be at least 6 characters")};
        QTest::newRow("empty identifier and password")
            << QString() << QByteArray("\n")
            << QStringList{QStringLiteral("Please enter your email"),
                   QStringLiteral("Please enter your password")};
    }

    void loginValidationSendsNothing()
    {
        QFETCH(QString, identifier);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, messages);
        // An empty identifier is still passed as an argument, so the command line is complete and
        // the failure is one of validation, with exit code 1 rather than 2.
        const CliResult result = m_cli.run({QStringLiteral("login"), identifier}, input);
        QCOMPARE(result.exitCode, 1);
        // The whole list is compared, so an extra line or another order fails too: with both
        // fields empty, the message about the email comes first.
        QCOMPARE(result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), messages);
        QVERIFY(m_sim->events(QStringLiteral("http")).isEmpty());
    }

    // An empty cause means that the message must stand alone on one line; a cause that is set
    // demands a second line containing it. The https column picks which of the simulator's two
    // addresses the login uses.
    void loginFailureShowsTheSnackBarText_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::newRow("refused") << QByteArray("wrong-password\n") << sim::Fault() << false
                                 << QStringLiteral("The username or password is not valid")
                                 << QString();
        QTest::newRow("site unreachable")
            << QByteArray("demo-orvanto\n") << sim::Fault::refuseConnections() << false
            << QStringLiteral("No internet connection") << QStringLiteral("Connection refused");
        // The simulator's certificate is signed by a CA that this run does not trust.
        QTest::newRow("untrusted certificate")
            << QByteArray("demo-orvanto\n") << sim::Fault() << true
            << QStringLiteral("No internet connection") << QStringLiteral("SSL");
        QTest::newRow("malformed answer")
            << QByteArray("demo-orvanto\n")
            << sim::Fault::malformedBody(QStringLiteral("api-orvantoplus=login")) << false
            << QStringLiteral("Login failed: ") << QString();
    }

    void loginFailureShowsTheSnackBarText()
    {
        QFETCH(QByteArray, password);
        QFETCH(sim::Fault, fault);
        QFETCH(bool, https);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        // Signed out first, so that the missing credentials checked below show that the failed
        // login stored nothing. An entry left by an earlier test would otherwise make that check
        // fail.
        QVERIFY(m_cli.run({QStringLiteral("logout")}).exitCode == 0);
        m_sim->setSupportSiteFault(fault);
        const QUrl site = https ? m_sim->supportSiteHttpsUrl() : m_sim->supportSiteUrl();
        const CliResult result = m_cli.run({QStringLiteral("--support-site"), site.toString(),
                                               QStringLiteral("login"), QStringLiteral("demo")},
            password);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.out.isEmpty());
        // Trimmed because the test input ends in a line feed: searching for "wrong-password\n"
        // could miss the password in the middle of a line.
        QVERIFY(!result.err.contains(QString::fromUtf8(password.trimmed())));
        QCOMPARE(m_cli.storedEntry(QStringLiteral("credentials")), std::nullopt);
        QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Qt's own warning when its TLS back end shuts down at exit is not ours.
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("qt.")); });
        // value(0) yields an empty string when there are no lines, so silent output fails here
        // with a message instead of an out-of-range access. Comparing the start alone leaves room
        // for the details that follow "Login failed: ".
        QVERIFY2(lines.value(0).startsWith(message), qPrintable(result.err));
        if (cause.isEmpty()) {
            QVERIFY2(lines.size() == 1, qPrintable(result.err));
            return;
        }
        // A transport failure says why on a second line: the request's host and the cause.
        QVERIFY2(lines.size() == 2, qPrintable(result.err));
        // The expected piece has the form "://host:port/", built from the site this row used, so
        // the line must name the address that really failed.
        QVERIFY2(
            lines.at(1).contains(QStringLiteral("://%1:%2/").arg(site.host()).arg(site.port())),
            qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(cause), qPrintable(lines.at(1)));
        // A question mark would begin the query of the request's URL, which must stay out of what
        // the user sees.
        QVERIFY2(!lines.at(1).contains(QLatin1Char('?')), qPrintable(lines.at(1)));
    }

    void loginRefusesAnOverlongPassword()
    {
        // 4097 bytes before the line feed, one more than the limit of 4096. The input must be
        // refused as a whole: cutting it to fit would send a different password from the one
        // typed.
        const CliResult result = m_cli.run(
            {QStringLiteral("login"), QStringLiteral("demo")}, QByteArray(4097, 'p') + "\n");
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, QStringLiteral("error: input line longer than 4096 bytes\n"));
        QVERIFY(m_sim->events(QStringLiteral("http")).isEmpty());
    }

    void interruptedPasswordPromptRestoresEcho()
    {
        // The child's standard input is a terminal of ours; Ctrl-C typed there interrupts it.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0);
        // Both calls have to succeed before the slave side can be opened.
        QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
        // ptsname() returns a buffer that a later call may overwrite; the QByteArray keeps a copy.
        const QByteArray slavePath = ::ptsname(master);
        // O_NOCTTY, here as for the master, keeps the terminal from becoming the test process's
        // own controlling terminal. It has to stay free for the child to claim.
        const int slave = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(slave >= 0);
        // A failing QVERIFY returns from the function early, so the descriptors are closed by a
        // guard. The process object is declared later and is therefore destroyed first, while the
        // terminal is still open.
        const auto closeBoth = qScopeGuard([master, slave] {
            ::close(slave);
            ::close(master);
        });
        termios before{};
        QVERIFY(::tcgetattr(slave, &before) == 0);
        // Echo has to be on at the start, or finding it on at the end would prove nothing.
        QVERIFY(before.c_lflag & ECHO);

        // The terminal becomes the child's controlling terminal and standard input.
        const std::unique_ptr<QProcess> process
            = m_cli.start({QStringLiteral("login"), QStringLiteral("demo")}, [slave] {
                  ::setsid();
                  ::ioctl(slave, TIOCSCTTY, 0);
                  ::dup2(slave, STDIN_FILENO);
              });
        // The settings belong to the terminal, not to a process, so the test sees through its own
        // descriptor what the child changes. Waiting for echo to go off ensures that the interrupt
        // arrives during the prompt; sent sooner, it could end the child before there was anything
        // to restore.
        termios during{};
        QTRY_VERIFY_WITH_TIMEOUT(
            ::tcgetattr(slave, &during) == 0 && !(during.c_lflag & ECHO), 10000);
        // Byte 3 is Ctrl-C. Written to the master side, it is turned by the terminal into SIGINT
        // for the foreground process group, which is the child's because the child started a
        // session and took this terminal as its own.
        QCOMPARE(::write(master, "\x03", 1), ssize_t(1));
        const CliResult result = CliRunner::finish(*process);
        // QProcess reports death by a signal as a crash. The program must therefore restore echo
        // and still end by the interrupt, not exit with a code of its own.
        QVERIFY2(result.crashed, qPrintable(describe(result)));
        termios after{};
        QVERIFY(::tcgetattr(slave, &after) == 0);
        QVERIFY(after.c_lflag & ECHO);
        QVERIFY(m_sim->events(QStringLiteral("http")).isEmpty());
    }

    void loginStoresTheSignIn_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("line feed") << QByteArray("demo-orvanto\nignored\n");
        // The carriage return must go along with the line feed; left in place, it would become
        // part of the password and the sign-in would be refused.
        QTest::newRow("carriage return and line feed") << QByteArray("demo-orvanto\r\n");
        QTest::newRow("no line end") << QByteArray("demo-orvanto");
    }

    void loginStoresTheSignIn()
    {
        QFETCH(QByteArray, input);
        // Starting signed out ensures that the entries found below were written by this login.
        QVERIFY(m_cli.run({QStringLiteral("logout")}).exitCode == 0);
        const CliResult result
            = m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, input);
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        QCOMPARE(result.out, QStringLiteral("Signed in as demo\n"));
        QVERIFY(!result.out.contains(QStringLiteral("demo-orvanto")));
        QVERIFY(!result.err.contains(QStringLiteral("demo-orvanto")));
        const std::optional<QString> credentials = m_cli.storedEntry(QStringLiteral("credentials"));
        QVERIFY(credentials);
        QVERIFY(credentials->contains(QStringLiteral("cam-2468")));
        QVERIFY(m_cli.storedEntry(QStringLiteral("helpdeskCredentials")));
        // Each comparison adds 0 or 1, so this counts the sign-in requests alone; other requests
        // made during the login do not matter. Exactly one is expected, which rules out a repeated
        // attempt.
        int signIns = 0;
        for (const QJsonObject &event : m_sim->events(QStringLiteral("http")))
            signIns += event.value(QStringLiteral("api")).toString() == QLatin1String("login");
        QCOMPARE(signIns, 1);
    }

    void logoutRemovesEveryEntry()
    {
        QVERIFY(
            m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, "demo-orvanto\n").exitCode
            == 0);
        // The list leaves an offline copy behind, which the sign-out removes too.
        QCOMPARE(m_cli.run({QStringLiteral("cameras")}).exitCode, 0);
        // Confirms that there is a copy to remove; without it, the check after the sign-out would
        // pass for nothing.
        QVERIFY(m_cli.storedEntry(QStringLiteral("cameras")));

        const CliResult result = m_cli.run({QStringLiteral("logout")});
        QVERIFY2(result.exitCode == 0, qPrintable(describe(result)));
        for (const char *key : {"credentials", "helpdeskCredentials", "cameras"})
            QCOMPARE(m_cli.storedEntry(QLatin1String(key)), std::nullopt);

        // Drops the requests of the login, the list and the sign-out, so that the final check
        // covers the signed-out cameras command alone. That command must fail from the missing
        // credentials, without asking the site.
        m_sim->clearEvents();
        const CliResult cameras = m_cli.run({QStringLiteral("cameras")});
        QCOMPARE(cameras.exitCode, 1);
        QVERIFY2(cameras.err.startsWith(QStringLiteral("Error: AuthException\n")),
            qPrintable(cameras.err));
        QVERIFY(cameras.err.contains(QStringLiteral("orvanto-cli login")));
        QVERIFY(m_sim->events(QStringLiteral("http")).isEmpty());
    }

    void aSignInOverAnotherStartsFromItsOwnData()
    {
        QCOMPARE(m_cli.run({QStringLiteral("logout")}).exitCode, 0);
        QCOMPARE(
            m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, "demo-orvanto\n").exitCode,
            0);
        QCOMPARE(m_cli.run({QStringLiteral("cameras")}).exitCode, 0);
        QVERIFY(m_cli.storedEntry(QStringLiteral("cameras")));
        // A preference of one camera, written straight into the store that the executable uses, to
        // see whether it outlives the change of account.
        const QString muted = QStringLiteral("Parking Nord:isMuted");
        KeyValueStore store(m_cli.storePath(), SecretStore(QStringLiteral("orvanto-plus")));
        runTask(store.write(muted, QStringLiteral("false")));

        // Another account on another site, whose first list does not come.
        QString error;
        const std::unique_ptr<sim::Simulator> other
            = simfixture::start(simfixture::threeServerSite(57, QStringLiteral("autre")), &error);
        QVERIFY2(other, qPrintable(error));
        // The fault is confined to the camera list, so the sign-in itself still succeeds.
        other->setSupportSiteFault(
            sim::Fault::withStatus(500, {}, QStringLiteral("get-cameras-config")));
        // m_cli is shared with the tests that follow, and the other simulator ends with this
        // function. The guard, declared after it, points m_cli back first, on early returns too.
        const auto restoreSite
            = qScopeGuard([&] { m_cli.setSupportSite(m_sim->supportSiteUrl()); });
        m_cli.setSupportSite(other->supportSiteUrl());
        const CliResult login
            = m_cli.run({QStringLiteral("login"), QStringLiteral("autre")}, "autre-password\n");
        QVERIFY2(login.exitCode == 0, qPrintable(describe(login)));
        // No sign-out ran in between, so the login itself must have dropped the first account's
        // offline copy.
        QCOMPARE(m_cli.storedEntry(QStringLiteral("cameras")), std::nullopt);
        const CliResult cameras = m_cli.run({QStringLiteral("cameras")});
        QVERIFY2(cameras.exitCode == 0, qPrintable(describe(cameras)));
        // With the list request failing, the command has just an offline copy to fall back on. A
        // leftover one would print the first account's cameras here; the expected result is
        // success with no output.
        QCOMPARE(cameras.out, QString());
        // A camera's own preference is the machine's, not the account's.
        QCOMPARE(m_cli.storedEntry(muted), QStringLiteral("false"));
    }

    void anotherProcessesChangesSurviveOurWrites_data()
    {
        QTest::addColumn<QString>("command");
        // Tells whether the offline copy should exist once the other process is done. The starting
        // state is the opposite, so each row sees a real change.
        QTest::addColumn<bool>("cameras");
        QTest::newRow("a sign-out stays signed out") << QStringLiteral("logout") << false;
        QTest::newRow("the list's offline copy stays") << QStringLiteral("cameras") << true;
    }

    void anotherProcessesChangesSurviveOurWrites()
    {
        QFETCH(QString, command);
        QFETCH(bool, cameras);
        QVERIFY(
            m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, "demo-orvanto\n").exitCode
            == 0);
        QVERIFY(m_cli.run({QStringLiteral("cameras")}).exitCode == 0);
        // The row for logout starts signed in with a copy in the store; the row for cameras starts
        // signed out, without one.
        if (cameras)
            QVERIFY(m_cli.run({QStringLiteral("logout")}).exitCode == 0);
        // This process plays the client: it has read the store before the other one changes it.
        KeyValueStore client(m_cli.storePath(), SecretStore(QStringLiteral("orvanto-plus")));
        const std::optional<QString> before = runTask(client.read(QStringLiteral("cameras")));
        QCOMPARE(before.has_value(), !cameras);
        // Written before the other process acts, this entry also shows later what that process did
        // to entries besides the list.
        runTask(client.write(QStringLiteral("Parking Nord:isMuted"), QStringLiteral("true")));

        if (cameras)
            QVERIFY(m_cli.run({QStringLiteral("login"), QStringLiteral("demo")}, "demo-orvanto\n")
                        .exitCode
                == 0);
        const CliResult other = m_cli.run({command});
        QVERIFY2(other.exitCode == 0, qPrintable(describe(other)));
        // The decisive write: it comes from a store object that read the old state. Writing that
        // state back whole would revive the copy after the sign-out, or lose the one that the
        // cameras command had just saved.
        runTask(client.write(QStringLiteral("Parking Nord:isFullScreen"), QStringLiteral("true")));

        // Checked from both sides: the long-lived store object must notice the change, and the
        // stored data must hold it as well.
        QCOMPARE(runTask(client.read(QStringLiteral("cameras"))).has_value(), cameras);
        QCOMPARE(m_cli.storedEntry(QStringLiteral("cameras")).has_value(), cameras);
        QCOMPARE(m_cli.storedEntry(QStringLiteral("Parking Nord:isFullScreen")),
            std::optional(QStringLiteral("true")));
        // The sign-out removed the other entries too; a list kept them.
        QCOMPARE(m_cli.storedEntry(QStringLiteral("Parking Nord:isMuted")).has_value(), cameras);
    }
};

ORVANTO_TEST_MAIN(TestCliAccount)
#include "tst_cli_account.moc"
