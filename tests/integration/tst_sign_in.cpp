/*
 * Signs in through UserViewModel and SignRepository against a simulated support site, and checks
 * what a success stores and what a failure leaves alone. One simulator and one message recorder
 * serve the whole run; before each row init() restores the http address, clears faults and events,
 * and empties the store. A failing row sets a fault on the site, signs in, and has the resulting
 * exception reduced to one of four kinds. The last test then searches the recorded messages and
 * the files on disk for the secrets used.
 */
#include "data/signin_repository/sign_repository.h"
#include "data/store/key_value_store.h"
#include "exceptions/auth_exception.h"
#include "exceptions/login_exception.h"
#include "exceptions/orvanto_error.h"
#include "settings/settings.h"
#include "view_model/user_view_model.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"
#include "support/run_task.h"
#include "support/test_main.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The kinds of failure the tests tell apart. Malformed is also where classify() puts every
// standard exception it does not know.
enum class Failure { Transport, TimedOut, Login, Malformed };

// Rethrows the stored exception to find its type. The pointer must not be null, so callers check
// it with QVERIFY first. The handlers are tried from top to bottom, so std::exception has to stay
// last or it would catch the more specific ones.
Failure classify(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.timedOut() ? Failure::TimedOut : Failure::Transport;
    } catch (const LoginException &) {
        return Failure::Login;
    } catch (const std::exception &) {
        return Failure::Malformed;
    }
}

// A Qt message handler is a plain function without an object, so the list and the previous handler
// have to be globals. The list grows during the run until the test for secrets clears it.
QStringList messages;
QtMessageHandler previousHandler = nullptr;

// Records the category together with the text and passes the message on, so that Qt Test still
// prints it. The category pointer can be null and is then replaced by an empty text.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    messages << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ')
            + message;
    previousHandler(type, context, message);
}

// Differs from the demo account in every field, so a sign-in that overwrites the records, or fails
// to, shows in a comparison.
const Credentials kPreviousCredentials{QStringLiteral("ancien"), QStringLiteral("ancien-secret")};
const HelpdeskCredentials kPreviousHelpdesk{
    QStringLiteral("wp=ancien"), QStringLiteral("7"), QStringLiteral("ancien@orvanto.test")};

} // namespace

// Lets the two types travel through the QVariants behind QTest::addColumn() and QFETCH. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(sim::Fault)
Q_DECLARE_METATYPE(Failure)

class TestSignIn : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::Simulator> m_sim;
    // A copy of the scenario's first account, taken once the simulator has started.
    sim::AccountConfig m_account;

    // Starts from the defaults each time, so nothing of an earlier row's settings remains. The
    // view model and repository are not given an address, so this has to run before they sign in.
    void useSite(const QUrl &url)
    {
        Settings settings = Settings::defaults();
        settings.supportSite = url;
        settings.caFile = m_sim->caCertificateFile();
        Settings::setCurrent(settings);
    }

    // Writes the records straight under their keys, without a sign-in. SignRepository must be able
    // to read this toString() form, which the failure test confirms by getting the same values
    // back.
    void storePrevious()
    {
        KeyValueStore &store = KeyValueStore::instance();
        runTask(store.write(QStringLiteral("credentials"), kPreviousCredentials.toString()));
        runTask(store.write(QStringLiteral("helpdeskCredentials"), kPreviousHelpdesk.toString()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordMessage);
        m_sim = std::make_unique<sim::Simulator>(sim::demoScenario());
        // Has to come before start(). Signing in needs the simulator's web side only.
        m_sim->setRtspEnabled(false);
        QString error;
        QVERIFY2(m_sim->start(&error), qPrintable(error));
        m_account = m_sim->scenario().accounts.first();
        // The https row trusts the simulator's CA, as the client does with its caFile setting.
        Settings withCa = Settings::defaults();
        withCa.caFile = m_sim->caCertificateFile();
        withCa.applyTls();
    }

    void init()
    {
        useSite(m_sim->supportSiteUrl());
        m_sim->clearFaults();
        m_sim->clearEvents();
        runTask(KeyValueStore::instance().removeAll());
    }

    void signInStoresBothRecords_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("typedLogin");
        QTest::addColumn<int>("delayMs"); // before each answer of the site
        QTest::newRow("login over http") << false << QStringLiteral("demo") << 0;
        QTest::newRow("e-mail over https") << true << QStringLiteral("demo@orvanto.test") << 0;
        // The delay applies to each answer, and a sign-in needs two: the nonce, then the login.
        // Together they take about 3 s, longer than the 2 s after which a silent site fails, so
        // the row passes only if each request has its own limit.
        QTest::newRow("slow site, within its time-outs") << true << QStringLiteral("demo") << 1500;
    }

    void signInStoresBothRecords()
    {
        QFETCH(bool, https);
        QFETCH(QString, typedLogin);
        QFETCH(int, delayMs);
        if (https)
            useSite(m_sim->supportSiteHttpsUrl());
        if (delayMs > 0)
            m_sim->setSupportSiteFault(sim::Fault::delay(delayMs));
        // With older records in place, the comparisons below show that a sign-in replaces them and
        // does not merely fill an empty store.
        storePrevious();

        UserViewModel user;
        QSignalSpy changes(&user, &UserViewModel::stateChanged);
        runTask(user.login(typedLogin, m_account.password));

        const Credentials expectedCredentials{m_account.cameraLogin, m_account.cameraPassword};
        // The stored login is the typed one, not a value of the answer; the cookie is name=value.
        const HelpdeskCredentials expectedHelpdesk{
            m_account.cookieName + QLatin1Char('=') + m_account.cookieValue, m_account.customerId,
            typedLogin};
        // A separate repository reads the records back, so the result comes from the store and not
        // from what the view model remembers.
        SignRepository repository;
        QCOMPARE(runTask(repository.getCredentials()), expectedCredentials);
        QCOMPARE(runTask(repository.getHelpdeskCredentials()), expectedHelpdesk);
        QCOMPARE(runTask(getAuthCookie()), m_account.cookie());
        QVERIFY(user.state().credentials.hasValue());
        QCOMPARE(user.state().credentials.value(), expectedCredentials);
        QCOMPARE(user.state().helpdeskCredentials.value(), expectedHelpdesk);
        QCOMPARE(user.helpdeskLogin(), typedLogin);
        // One sign-in gives exactly two change signals; a failed one must give none.
        QCOMPARE(changes.count(), 2);

        const auto signIns = m_sim->events(QStringLiteral("http"));
        QJsonObject form;
        QJsonArray order;
        // Skips the other requests, such as the one for the nonce, and keeps the last login. If
        // there was none, both stay empty and the comparisons fail.
        for (const QJsonObject &event : signIns) {
            if (event.value(QStringLiteral("api")).toString() == QStringLiteral("login")) {
                form = event.value(QStringLiteral("form")).toObject();
                order = event.value(QStringLiteral("fieldOrder")).toArray();
            }
        }
        // The order is checked on the separate array because a QJsonObject sorts its keys and
        // cannot show how the fields were sent.
        QCOMPARE(order,
            (QJsonArray{QStringLiteral("username"), QStringLiteral("password"),
                QStringLiteral("woocommerce-login-nonce"), QStringLiteral("login")}));
        QCOMPARE(form.value(QStringLiteral("username")).toString(), typedLogin);
        QCOMPARE(form.value(QStringLiteral("login")).toString(), QStringLiteral("Identification"));
        // The site chooses the nonce, so the test can only require that one was sent.
        QVERIFY(!form.value(QStringLiteral("woocommerce-login-nonce")).toString().isEmpty());
    }

    void failuresAreSortedAndStoreNothing_data()
    {
        // These two texts tell a fault which request to act on. A sign-in row therefore still gets
        // a real nonce first, and its failure comes from the second request.
        const QString nonce = QStringLiteral("get-wc-login-form-nonce");
        const QString signIn = QStringLiteral("api-orvantoplus=login");
        QTest::addColumn<sim::Fault>("fault");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Failure>("expected");

        const QString good = QStringLiteral("demo-orvanto");
        QTest::newRow("wrong password: site's own 403")
            << sim::Fault() << QStringLiteral("faux") << Failure::Login;
        QTest::newRow("sign-in 403 with a JSON body")
            << sim::Fault::withStatus(403, R"({"success":false,"data":{"code":"x"}})", signIn)
            << good << Failure::Login;
        // The same status is sorted by request: a 500 for the sign-in is a Login failure, while a
        // 500 for the nonce is a Transport failure.
        QTest::newRow("sign-in 500")
            << sim::Fault::withStatus(500, {}, signIn) << good << Failure::Login;
        QTest::newRow("sign-in success false")
            << sim::Fault::withStatus(200, R"({"success":false})", signIn) << good
            << Failure::Login;
        // Only a real boolean false means that the site refused the login. A missing "success" or
        // the text "true" makes the answer Malformed.
        QTest::newRow("sign-in success missing")
            << sim::Fault::withStatus(200, R"({"data":{}})", signIn) << good << Failure::Malformed;
        QTest::newRow("sign-in success a text")
            << sim::Fault::withStatus(200, R"({"success":"true"})", signIn) << good
            << Failure::Malformed;
        QTest::newRow("sign-in body not JSON")
            << sim::Fault::malformedBody(signIn) << good << Failure::Malformed;
        QTest::newRow("sign-in without cookie") << sim::Fault::withStatus(200,
            R"({"success":true,"data":{"camerasCredentials":)"
            R"({"login":"a","password":"b"},"customerId":"1"}})",
            signIn) << good << Failure::Malformed;
        QTest::newRow("sign-in cookie value a number") << sim::Fault::withStatus(200,
            R"({"success":true,"data":{"camerasCredentials":{"login":"a",)"
            R"("password":"b"},"authCookie":{"name":"n","value":5},"customerId":"1"}})",
            signIn) << good << Failure::Malformed;
        // A cookie that would end the header early or add one of its own.
        const auto withCookie = [&signIn](const QByteArray &name, const QByteArray &value) {
            QJsonObject cookie{
                {"name", QString::fromUtf8(name)}, {"value", QString::fromUtf8(value)}};
            const QJsonObject data{
                {"camerasCredentials", QJsonObject{{"login", "a"}, {"password", "b"}}},
                {"authCookie", cookie}, {"customerId", "1"}};
            return sim::Fault::withStatus(200,
                QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(), signIn);
        };
        // The NUL row gives its length of 3 explicitly; without it QByteArray would stop at the
        // NUL and hold just "a", a valid value.
        const std::pair<const char *, sim::Fault> cookies[] = {
            {"cookie name empty", withCookie("", "v")},
            {"cookie name with a space", withCookie("wp session", "v")},
            {"cookie name with =", withCookie("wp=x", "v")},
            {"cookie name with ;", withCookie("wp;x", "v")},
            {"cookie name with a line break", withCookie("wp\r\nX-Evil", "v")},
            {"cookie value with a space", withCookie("wp", "a b")},
            {"cookie value with ;", withCookie("wp", "a; other=1")},
            {"cookie value with CR LF", withCookie("wp", "a\r\nX-Evil: 1")},
            {"cookie value with NUL", withCookie("wp", QByteArray("a\0b", 3))},
            {"cookie value with DEL", withCookie("wp", "a\x7f")},
        };
        for (const auto &[name, fault] : cookies)
            QTest::newRow(name) << fault << good << Failure::Malformed;
        QTest::newRow("nonce 500")
            << sim::Fault::withStatus(500, {}, nonce) << good << Failure::Transport;
        QTest::newRow("nonce 404")
            << sim::Fault::withStatus(404, {}, nonce) << good << Failure::Transport;
        // The body is complete and its nonce usable, yet the row must fail: for the nonce, 200 is
        // the only status accepted. Unlike 404 and 500, a 201 counts as a Login failure.
        QTest::newRow("nonce 201")
            << sim::Fault::withStatus(201, R"({"success":true,"data":{"nonce":"abc"}})", nonce)
            << good << Failure::Login;
        QTest::newRow("nonce success false")
            << sim::Fault::withStatus(200, R"({"success":false,"data":{"nonce":"abc"}})", nonce)
            << good << Failure::Login;
        QTest::newRow("nonce null")
            << sim::Fault::withStatus(200, R"({"success":true,"data":{"nonce":null}})", nonce)
            << good << Failure::Login;
        QTest::newRow("nonce body not JSON")
            << sim::Fault::malformedBody(nonce) << good << Failure::Malformed;
        QTest::newRow("connection refused")
            << sim::Fault::refuseConnections() << good << Failure::Transport;
    }

    // Gives both the store and the view model older values, lets the sign-in fail, and checks that
    // neither has changed.
    void failuresAreSortedAndStoreNothing()
    {
        QFETCH(sim::Fault, fault);
        QFETCH(QString, password);
        QFETCH(Failure, expected);
        storePrevious();
        m_sim->setSupportSiteFault(fault);

        UserViewModel user;
        // Set before the spy exists, so that its own change signal is not counted.
        user.setCredentials(kPreviousCredentials);
        QSignalSpy changes(&user, &UserViewModel::stateChanged);
        const std::exception_ptr failure = failureOf(user.login(QStringLiteral("demo"), password));
        // failureOf() gives null when the sign-in succeeds, which classify() could not handle.
        QVERIFY(failure);
        QCOMPARE(classify(failure), expected);

        QCOMPARE(changes.count(), 0);
        QCOMPARE(user.state().credentials.value(), kPreviousCredentials);
        // The helpdesk record was never loaded in this view model, so it must still be in its
        // first state and not have turned into an error.
        QVERIFY(user.state().helpdeskCredentials.isLoading());
        m_sim->clearFaults();
        SignRepository repository;
        QCOMPARE(runTask(repository.getCredentials()), kPreviousCredentials);
        QCOMPARE(runTask(repository.getHelpdeskCredentials()), kPreviousHelpdesk);
    }

    void siteThatNeverAnswersFailsAfterTwoSeconds_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("nonce request") << QStringLiteral("get-wc-login-form-nonce");
        QTest::newRow("sign-in request") << QStringLiteral("api-orvantoplus=login");
    }

    void siteThatNeverAnswersFailsAfterTwoSeconds()
    {
        QFETCH(QString, request);
        m_sim->setSupportSiteFault(sim::Fault::neverAnswer(request));
        QElapsedTimer clock;
        clock.start();
        // The 20 s are the test's own patience, far above the expected 2 s, so the failure that
        // arrives is the client's time-out.
        const std::exception_ptr failure = failureOf(
            SignRepository().login(QStringLiteral("demo"), QStringLiteral("demo-orvanto")), 20s);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(failure);
        QCOMPARE(classify(failure), Failure::TimedOut);
        // Accepts 1.8 s to just under 5 s: a little early for timer tolerance, and later for a
        // slow machine. An immediate failure, for example a refused connection, falls below the
        // range.
        QVERIFY2(elapsed >= 1800 && elapsed < 5000, qPrintable(QString::number(elapsed)));
        // init() emptied the store, so anything found here would have been written by the failed
        // sign-in.
        QCOMPARE(runTask(SignRepository().fetchCredentials()), std::nullopt);
    }

    // Signs in three times, with success, with a wrong password and with a time-out, so that the
    // messages of all three outcomes are searched.
    void signInSecretsReachNoFileAndNoLog()
    {
        // Every file below the home directory is read later, so the test runs only when that
        // directory lies in the temporary one.
        if (!QDir::homePath().startsWith(QDir::tempPath()))
            QSKIP("Needs a HOME of its own: run it through scripts/with-test-session.sh");
        // Turns on all levels of these categories, so that debug messages are recorded and
        // searched as well.
        QLoggingCategory::setFilterRules(QStringLiteral("orvanto.*=true"));
        messages.clear();
        UserViewModel user;
        runTask(user.login(QStringLiteral("demo"), m_account.password));
        QVERIFY(failureOf(user.login(QStringLiteral("demo"), QStringLiteral("faux-secret-tape"))));
        m_sim->setSupportSiteFault(
            sim::Fault::neverAnswer(QStringLiteral("api-orvantoplus=login")));
        QVERIFY(failureOf(user.login(QStringLiteral("demo"), m_account.password), 20s));
        m_sim->clearFaults();
        QLoggingCategory::setFilterRules(QString());

        // Kept as UTF-8 bytes because the files are searched as raw bytes, whatever their format.
        const QList<QByteArray> secrets
            = {m_account.password.toUtf8(), m_account.cameraPassword.toUtf8(),
                m_account.cookieValue.toUtf8(), QByteArray("faux-secret-tape")};
        for (const QString &message : std::as_const(messages)) {
            for (const QByteArray &secret : secrets)
                QVERIFY2(!message.toUtf8().contains(secret), qPrintable(message));
        }

        QStringList roots = {QDir::homePath()};
        // These directories can lie outside the home directory, and so can the store's file, whose
        // folder is added below. Where roots overlap, a file is simply read twice.
        for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            if (qEnvironmentVariableIsSet(variable))
                roots << qEnvironmentVariable(variable);
        }
        roots << QFileInfo(KeyValueStore::instance().filePath()).absolutePath();
        int files = 0;
        for (const QString &root : std::as_const(roots)) {
            // Hidden is needed to enter folders such as .config and .local. Links are left out so
            // that the search stays within the roots.
            QDirIterator it(
                root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                // Files above 64 MiB and files that cannot be opened are passed over and not
                // counted.
                if (file.size() > 64 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                    continue;
                ++files;
                const QByteArray content = file.readAll();
                for (const QByteArray &secret : secrets)
                    QVERIFY2(!content.contains(secret), qPrintable(file.fileName()));
            }
        }
        // Without this the test would also pass if the search had read no file at all.
        QVERIFY(files > 0);
    }

    void cleanupTestCase() { runTask(KeyValueStore::instance().removeAll()); }
};

ORVANTO_TEST_MAIN(TestSignIn)
#include "tst_sign_in.moc"
