// A vault that asks the user, hangs for a while or is refused, with the real keyring of the
// program's own session: the desktop's unlock prompt is answered or dismissed by typing into it.
#include "data/signin_repository/sign_repository.h"
#include "data/store/key_value_store.h"
#include "data/store/secret_store.h"
#include "exceptions/orvanto_error.h"
#include "view_model/user_view_model.h"

#include "support/keyring_session.h"
#include "support/run_task.h"
#include "support/sim_fixture.h"
#include "support/test_session.h"
#include "support/warnings_fail.h"

#include "sim/generated_sites.h"
#include "sim/simulator.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString kService = QStringLiteral("orvanto-plus-test-prompt");
}

class TestVaultPrompt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sim::Simulator> m_sim;
    QTemporaryDir m_dir;

    /// Answers the prompt once it is up: `after` later, the password then Return, or Escape.
    /// Types again every few seconds while a prompt is still up (keys typed before its window
    /// took the keyboard are lost). Stops once the returned handle is gone, which may be before a
    /// test ends early: a flag on the test's stack would be read after it.
    [[nodiscard]] std::shared_ptr<void> answerPrompt(std::chrono::milliseconds after, bool dismiss)
    {
        auto *timer = new QTimer(this);
        auto shownSince = std::make_shared<QElapsedTimer>();
        auto lastTyped = std::make_shared<QElapsedTimer>();
        auto done = std::make_shared<bool>(false);
        connect(timer, &QTimer::timeout, this, [=] {
            if (*done) {
                timer->deleteLater();
                return;
            }
            if (!keyring::promptShown())
                return;
            if (!shownSince->isValid())
                shownSince->start();
            if (shownSince->elapsed() < after.count()
                || (lastTyped->isValid() && lastTyped->elapsed() < 3000))
                return;
            lastTyped->start();
            QVERIFY(keyring::type(keyring::kPassword, dismiss));
        });
        timer->start(100);
        return std::shared_ptr<void>(nullptr, [done](void *) { *done = true; });
    }

    /// Stops the keyring's daemon for `duration`, as a vault that hangs.
    void hangVaultFor(std::chrono::milliseconds duration)
    {
        const pid_t daemon = keyring::daemonPid();
        QVERIFY(daemon > 0);
        QCOMPARE(::kill(daemon, SIGSTOP), 0);
        QTimer::singleShot(duration, this, [daemon] { ::kill(daemon, SIGCONT); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        m_sim = simfixture::start(sim::demoScenario(), &error);
        QVERIFY2(m_sim, qPrintable(error));
    }

    void signInWaitsForTheVaultPrompt_data()
    {
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<QString>("message");
        // Longer than the 5 s an unattended vault operation waits.
        QTest::newRow("unlocked after 7 s") << false << QString();
        QTest::newRow("prompt dismissed")
            << true << QStringLiteral("The credential vault stayed locked: its prompt was refused");
    }

    void signInWaitsForTheVaultPrompt()
    {
        QFETCH(bool, dismiss);
        QFETCH(QString, message);
        KeyValueStore store(m_dir.filePath(QStringLiteral("store.json")), SecretStore(kService));
        runTask(store.removeAll());
        QVERIFY(keyring::lock());

        std::shared_ptr<void> answering = answerPrompt(dismiss ? 1s : 7s, dismiss);
        SignRepository repository(m_sim->supportSiteUrl(), store);
        QElapsedTimer clock;
        clock.start();
        std::optional<QString> failure;
        try {
            runTask(repository.login(QStringLiteral("demo"), QStringLiteral("demo-orvanto")), 150s);
        } catch (const OrvantoError &e) {
            failure = e.message();
        }
        answering.reset();
        if (message.isEmpty()) {
            QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
            QVERIFY2(clock.elapsed() > 7000, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(runTask(store.read(QStringLiteral("credentials"))));
            QVERIFY(runTask(store.read(QStringLiteral("helpdeskCredentials"))));
        } else {
            QVERIFY(failure);
            QVERIFY2(failure->startsWith(message), qPrintable(*failure));
            // Nothing was stored. (A write unlocks the keyring again for what follows: a read of
            // an absent entry would not ask.)
            answering = answerPrompt(0ms, false);
            runTask(SecretStore(kService).write(QStringLiteral("unlocked"), QStringLiteral("yes"),
                        SecretStore::Wait::prompt),
                150s);
            answering.reset();
            QCOMPARE(runTask(store.read(QStringLiteral("credentials"))), std::nullopt);
            QCOMPARE(runTask(store.read(QStringLiteral("helpdeskCredentials"))), std::nullopt);
        }
    }

    void signInToldFailedLeavesNothingWhenTheVaultTakesItLate()
    {
        // The user unlocks the keyring after the sign-in gave up waiting for them: the vault then
        // carries out the abandoned write of the camera login.
        KeyValueStore store(
            m_dir.filePath(QStringLiteral("store.json")), SecretStore(kService, 1s, 1s));
        runTask(store.removeAll());
        QVERIFY(keyring::lock());
        // Answered well after the sign-in gave up: it waits 1 s for the write, 1 s for its read
        // back and 1 s for the removal that puts it back.
        std::shared_ptr<void> answering = answerPrompt(6s, false);
        SignRepository repository(m_sim->supportSiteUrl(), store);
        std::optional<QString> failure;
        try {
            runTask(repository.login(QStringLiteral("demo"), QStringLiteral("demo-orvanto")), 60s);
        } catch (const OrvantoError &e) {
            failure = e.message();
        }
        QVERIFY(failure);
        QVERIFY2(
            failure->contains(QStringLiteral("did not answer within 1 s")), qPrintable(*failure));
        // Once the prompt is answered, a read queued behind every job still in the vault tells
        // what it holds in the end.
        QTRY_VERIFY_WITH_TIMEOUT(keyring::promptShown(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!keyring::promptShown(), 30000);
        answering.reset();
        const SecretStore vault(kService);
        QCOMPARE(runTask(vault.read(QStringLiteral("credentials")), 30s), std::nullopt);
        QCOMPARE(runTask(vault.read(QStringLiteral("helpdeskCredentials")), 30s), std::nullopt);
    }

    void writeThatTimedOutIsReadBack_data()
    {
        QTest::addColumn<int>("hangMs");
        QTest::addColumn<bool>("stored");
        // The write gives up after 1 s and its read-back after another second.
        QTest::newRow("vault took it late") << 1500 << true;
        QTest::newRow("vault still hung") << 3000 << false;
    }

    void writeThatTimedOutIsReadBack()
    {
        QFETCH(int, hangMs);
        QFETCH(bool, stored);
        const SecretStore vault(kService, 1s);
        const QString value = QStringLiteral("value after %1 ms").arg(hangMs);
        hangVaultFor(std::chrono::milliseconds(hangMs));
        std::optional<QString> failure;
        try {
            runTask(vault.write(QStringLiteral("late"), value));
        } catch (const OrvantoError &e) {
            failure = e.message();
        }
        if (stored) {
            QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        } else {
            QVERIFY(failure);
            QVERIFY2(failure->contains(QStringLiteral("did not answer within 1 s")),
                qPrintable(*failure));
        }
        QTest::qWait(hangMs);
        QCOMPARE(runTask(SecretStore(kService).read(QStringLiteral("late"))), value);
    }

    void startUpReadsBothEntriesUnderOneDeadline()
    {
        // Both entries unread after one time-out, not one per entry.
        hangVaultFor(9s);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runTask(UserViewModel::checkUserConnection()), false);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < SecretStore::kDefaultTimeout.count() + 2000,
            qPrintable(QString::number(elapsed)));
        QTest::qWait(int(9000 - elapsed));
    }
};

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvanto-plus-tests"));
    TestVaultPrompt test;
    QTEST_SET_MAIN_SOURCE_PATH
    return testsupport::runFailingOnWarnings(&test, argc, argv);
}

#include "tst_vault_prompt.moc"
