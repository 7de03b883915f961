/*
 * Exercises a key-value store that keeps ordinary entries in one JSON file and two credential
 * entries in a secret vault. Each test makes its own temporary directory, drives the store's tasks
 * to completion with runTask, then often checks the result through a second store on the same
 * path, so that the answer has to come from disk or the vault. The vault entries share one service
 * name and outlive the directory, which is why tests that store credentials end by removing them.
 * The executable also starts itself as a child process, once to be killed while writing and once
 * to meet a broken session bus.
 */
#include "data/store/key_value_store.h"
#include "data/store/secret_store.h"
#include "exceptions/orvanto_error.h"

#include "support/run_task.h"
#include "support/test_session.h"
#include "support/warnings_fail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/file.h>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

// The parent and its child processes all open the vault under this one name, so an entry left by
// one test can be read by the next.
const QString kService = QStringLiteral("orvanto-plus-test-store");
// Counts the letters after the colon, 409,600 of them. payload() and sequenceOf() must agree on
// it, or whole values would be taken for torn ones.
constexpr int kPayloadSize = 400 * 1024;

// Builds a text that can be checked from its own content: the number picks the letter that fills
// the rest. 27 gives "27:" followed by 409,600 times 'b', as 27 % 26 is 1. Neighbouring numbers
// get different letters, so a mix of two successive writes shows.
QString payload(int sequence)
{
    return QString::number(sequence) + QLatin1Char(':')
        + QString(kPayloadSize, QLatin1Char(char('a' + sequence % 26)));
}

/// The number of a whole payload, or -1 when the text is torn or mixed.
int sequenceOf(const QString &text)
{
    // Without a colon this is -1 and left() returns the whole text. The parse may then even
    // succeed, so the colon is tested again below.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int sequence = text.left(colon).toInt(&ok);
    // For payload 27 the colon is at 2 and the size is 409,603, so 409,603 - 2 - 1 gives the
    // expected 409,600. A text cut short fails here.
    if (colon < 0 || !ok || text.size() - colon - 1 != kPayloadSize)
        return -1;
    // The right length is not enough: the tail must consist of the letter that the number calls
    // for, or the head of one write and the tail of another would pass.
    return text.mid(colon + 1) == QString(kPayloadSize, QLatin1Char(char('a' + sequence % 26)))
        ? sequence
        : -1;
}

/// Child mode: rewrites one big entry forever, telling the parent each number once it is written.
int runWriter(const QString &path)
{
    KeyValueStore store(path, SecretStore(kService));
    // The header has no step because the number moves on only in the printf below, after the write
    // has returned. A write that is tried again therefore keeps its number, and the printed
    // numbers have no gaps.
    for (int sequence = 1;;) {
        try {
            runTask(store.write(QStringLiteral("payload"), payload(sequence)));
        } catch (const OrvantoError &) {
            // A machine too slow to take over a lock left empty by the previous round's kill
            // within the store's wait: this writer tries again, as the client would later.
            continue;
        }
        std::printf("%d\n", sequence++);
        // Standard output is a pipe here and so is buffered in blocks. Without the flush, finished
        // numbers would be lost with the kill, and the file could be many writes ahead of what the
        // parent knows.
        std::fflush(stdout);
    }
}

/// Child mode: one vault read on whatever session bus the environment names.
int runVaultProbe()
{
    QElapsedTimer clock;
    clock.start();
    // The result is inverted: a read that fails with an OrvantoError is the wanted outcome and
    // exits with 0, while a read that answers exits with 1. The printed line ends up in the
    // parent's failure messages.
    try {
        runTask(SecretStore(kService).read(QStringLiteral("credentials")));
        std::printf("no error\n");
        return 1;
    } catch (const OrvantoError &e) {
        std::printf("%lld %s\n", static_cast<long long>(clock.elapsed()), qPrintable(e.message()));
        return 0;
    }
}

QStringList filesIn(const QString &path)
{
    // Hidden files are listed too, so a leftover temporary or lock file whose name starts with a
    // dot would also show in the comparisons.
    return QDir(path).entryList(QDir::Files | QDir::Hidden);
}

/// Runs `body` with files limited to `bytes`: a write past it fails as on a full disk (EFBIG,
/// SIGXFSZ ignored).
void withFileSizeLimit(rlim_t bytes, const std::function<void()> &body)
{
    // The default action of this signal ends the process. Ignoring it turns an oversized write
    // into an ordinary error return. It stays ignored after this function; the limit alone is put
    // back.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // The soft limit alone is lowered. The hard limit stays as it was, which is what lets an
    // unprivileged process raise the soft one again afterwards.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
    try {
        body();
    } catch (...) {
        // The limit covers the whole process, so it has to be lifted on this path too, or later
        // tests would fail on their own writes.
        setrlimit(RLIMIT_FSIZE, &saved);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
}

// A mask for permission checks: a file's permissions ANDed with it must be empty. The owner's bits
// are left out of the comparison.
constexpr QFileDevice::Permissions kGroupOrOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;

} // namespace

// QtTest runs the private slots one after another in this process. A slot whose name ends in _data
// is not a test: it fills the rows with which the slot of the same name is run, once per row.
class TestKeyValueStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysNeverBecomeFileNames()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        // Each key would be trouble as a file name: a step to the parent directory, a
        // subdirectory, a colon, an empty name, and quotes with a line break and a non-ASCII
        // letter. The value is derived from the key, so two keys that collided would show.
        const QStringList keys = {QStringLiteral("../escape"), QStringLiteral("a/b"),
            QStringLiteral("Garden:isMuted"), QString(), QStringLiteral("Caméra \"nord\"\n")};
        {
            // The scope ends this store before the next one opens the file, so the values read
            // back have been through the disk.
            KeyValueStore store(path, SecretStore(kService));
            for (const QString &key : keys)
                runTask(store.write(key, key + QStringLiteral("-value")));
        }
        KeyValueStore reopened(path, SecretStore(kService));
        for (const QString &key : keys)
            QCOMPARE(runTask(reopened.read(key)),
                std::optional<QString>(key + QStringLiteral("-value")));
        // Besides ruling out files named after keys, the exact list shows that no lock or
        // temporary file stays behind.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("store.json")});
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escape"))));
    }

    void secretEntriesLiveOnlyInTheVault()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        const SecretStore vault(kService);
        KeyValueStore store(path, vault);
        runTask(store.write(QStringLiteral("cameras"), QStringLiteral("[]")));
        runTask(store.write(
            QStringLiteral("credentials"), QStringLiteral(R"({"login":"l","password":"pw-7Qz"})")));
        runTask(store.write(QStringLiteral("helpdeskCredentials"), QStringLiteral("cookie-9Kx")));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(!content.contains("pw-7Qz"));
        QVERIFY(!content.contains("cookie-9Kx"));
        // The match is case-sensitive: this looks for the key "credentials" and does not cover
        // "helpdeskCredentials", which has a capital C.
        QVERIFY(!content.contains("credentials"));
        // Asking the vault directly shows that the entry is filed there under the same name as the
        // store's key.
        QCOMPARE(runTask(vault.read(QStringLiteral("helpdeskCredentials"))),
            std::optional<QString>(QStringLiteral("cookie-9Kx")));
        QCOMPARE(runTask(KeyValueStore(path, vault).read(QStringLiteral("credentials"))),
            std::optional<QString>(QStringLiteral(R"({"login":"l","password":"pw-7Qz"})")));
        // The temporary directory disappears with the test but the vault entries would not, so
        // they are removed by hand.
        runTask(store.removeAll());
    }

    void aBurstOfVaultReadsAllAnswer()
    {
        // A site's cameras all read the sign-in record at the same instant. With a one-second
        // vault deadline, 2,000 separate vault jobs would queue past it.
        QTemporaryDir dir;
        KeyValueStore store(dir.filePath(QStringLiteral("store.json")), SecretStore(kService, 1s));
        const QString key = QStringLiteral("helpdeskCredentials");
        runTask(store.write(key, QStringLiteral("cookie-old")));
        // QCoro tasks start when they are created, so these reads are already under way when the
        // write below is issued. The tasks are kept and collected later.
        std::vector<QCoro::Task<std::optional<QString>>> reads;
        for (int i = 0; i < 2000; ++i)
            reads.push_back(store.read(key));
        // A read asked for after a write sees the new text, even while older reads run.
        runTask(store.write(key, QStringLiteral("cookie-new")));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("cookie-new")));
        int answered = 0;
        for (auto &read : reads) {
            const std::optional<QString> value = runTask(std::move(read));
            // An older read may have run before or after the write, so either text counts. An
            // empty optional equals neither and leaves the total below 2,000.
            answered
                += value == QStringLiteral("cookie-old") || value == QStringLiteral("cookie-new");
        }
        QCOMPARE(answered, 2000);
        runTask(store.removeAll());
        // The removal must also reach whatever answer the store held for the burst, or this read
        // would still return the new cookie.
        QCOMPARE(runTask(store.read(key)), std::nullopt);
    }

    void anotherProcesssVaultChangeIsSeenSoon()
    {
        // Two stores on one vault, as the client and orvanto-cli are: a vault answer serves a
        // moment of reads, then the other's change shows.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        KeyValueStore client(path, SecretStore(kService));
        KeyValueStore other(path, SecretStore(kService));
        const QString key = QStringLiteral("helpdeskCredentials");
        runTask(client.write(key, QStringLiteral("cookie-client")));
        // This read makes the client's store hold its own value before the other store changes it;
        // the wait below then has something outdated to get past.
        QCOMPARE(
            runTask(client.read(key)), std::optional<QString>(QStringLiteral("cookie-client")));
        runTask(other.write(key, QStringLiteral("cookie-other")));
        // The macro evaluates its expression again at each poll, so every attempt is a new read.
        // An outdated answer at first is accepted, as long as the new one comes within five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(runTask(client.read(key)),
            std::optional<QString>(QStringLiteral("cookie-other")), 5000);
        runTask(other.removeAll());
        QTRY_COMPARE_WITH_TIMEOUT(runTask(client.read(key)), std::optional<QString>(), 5000);
    }

    void removeAllRemovesEveryEntry()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        const SecretStore vault(kService);
        KeyValueStore store(path, vault);
        // The first two keys belong to the vault and the other four to the file, so one call has
        // to clear both places.
        const QStringList keys
            = {QStringLiteral("credentials"), QStringLiteral("helpdeskCredentials"),
                QStringLiteral("cameras"), QStringLiteral("Garden:isMuted"),
                QStringLiteral("Garden:isFullScreen"), QStringLiteral("Garden:videoQuality")};
        for (const QString &key : keys)
            runTask(store.write(key, QStringLiteral("x")));

        runTask(store.removeAll());

        for (const QString &key : keys)
            QCOMPARE(runTask(store.read(key)), std::nullopt);
        QCOMPARE(runTask(vault.read(QStringLiteral("credentials"))), std::nullopt);
        QCOMPARE(runTask(vault.read(QStringLiteral("helpdeskCredentials"))), std::nullopt);
        // A new store for each key has no memory of the earlier writes, so an entry still on disk
        // could not hide behind the first store's state.
        for (const QString &key : keys)
            QCOMPARE(runTask(KeyValueStore(path, vault).read(key)), std::nullopt);
    }

    void aFailedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("roomForTheLock");
        // Gives seven rows in all: these four operations with a limit of zero bytes, then three
        // with room for the lock.
        for (const char *operation : {"write a new key", "overwrite", "remove", "remove all"})
            QTest::addRow("%s, no room at all", operation)
                << QString::fromLatin1(operation) << false;
        // Room for the lock file but not the store: the buffered write fails at its flush.
        for (const char *operation : {"write a new key", "overwrite", "remove"})
            QTest::addRow("%s, room for the lock only", operation)
                << QString::fromLatin1(operation) << true;
    }

    void aFailedWriteKeepsTheOldFile()
    {
        QFETCH(QString, operation);
        QFETCH(bool, roomForTheLock);
        QTemporaryDir dir;
        // With a limit of zero, a write of even one byte to a regular file fails.
        qint64 limit = 0;
        if (roomForTheLock) {
            // A QLockFile writes details of its process and machine, so its size is measured here
            // rather than assumed; 16 bytes are added as slack. The probe's scope matters: its
            // destructor removes the file, which would otherwise spoil the directory listing
            // checked later.
            QLockFile probe(dir.filePath(QStringLiteral("probe.lock")));
            QVERIFY(probe.lock());
            limit = QFileInfo(dir.filePath(QStringLiteral("probe.lock"))).size() + 16;
        }
        const QString path = dir.filePath(QStringLiteral("store.json"));
        KeyValueStore store(path, SecretStore(kService));
        // 202 characters long, so that the store file stays large even once the small entry is
        // removed. The rows with room for the lock rely on the file being bigger than that lock
        // plus 16 bytes.
        const QString copy
            = QStringLiteral("[") + QString(200, QLatin1Char('c')) + QStringLiteral("]");
        runTask(store.write(QStringLiteral("cameras"), copy));
        runTask(store.write(QStringLiteral("Garden:isMuted"), QStringLiteral("true")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        std::exception_ptr failure;
        // The operation must run to its end while the limit holds, so its exception is caught and
        // kept. The checks wait until the limit is lifted, because a QVERIFY in the lambda would
        // leave just the lambda, and the test's own output may go to a file.
        withFileSizeLimit(rlim_t(limit), [&] {
            if (operation == QLatin1String("write a new key"))
                failure = failureOf(store.write(QStringLiteral("Garden:isFullScreen"), copy));
            else if (operation == QLatin1String("overwrite"))
                failure = failureOf(store.write(QStringLiteral("cameras"), copy + copy));
            else if (operation == QLatin1String("remove"))
                failure = failureOf(store.remove(QStringLiteral("Garden:isMuted")));
            else
                failure = failureOf(store.removeAll());
        });

        QVERIFY(failure);
        QVERIFY_THROWS_EXCEPTION(OrvantoError, std::rethrow_exception(failure));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("store.json")});
        KeyValueStore reopened(path, SecretStore(kService));
        // The store that failed is asked as well as a new one: the refused change must not linger
        // in its memory while the file holds the old values.
        for (KeyValueStore *reader : {&store, &reopened}) {
            QCOMPARE(runTask(reader->read(QStringLiteral("cameras"))), std::optional(copy));
            QCOMPARE(runTask(reader->read(QStringLiteral("Garden:isMuted"))),
                std::optional(QStringLiteral("true")));
            QCOMPARE(runTask(reader->read(QStringLiteral("Garden:isFullScreen"))), std::nullopt);
        }
    }

    void theFileIsTheOwnersOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        // As an earlier version or another program may have left it.
        QVERIFY(file.setPermissions(
            file.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        KeyValueStore store(path, SecretStore(kService));
        runTask(store.write(QStringLiteral("cameras"), QStringLiteral("[]")));
        // The write has to drop the read bits added above, not carry them over from the file it
        // replaces.
        QCOMPARE(QFileInfo(path).permissions() & kGroupOrOthers, QFileDevice::Permissions());
        // The second case starts with no file at all, so the permissions are those the store gives
        // to a file it creates.
        QTemporaryDir fresh;
        const QString created = fresh.filePath(QStringLiteral("store.json"));
        runTask(KeyValueStore(created, SecretStore(kService))
                    .write(QStringLiteral("cameras"), QStringLiteral("[]")));
        QCOMPARE(QFileInfo(created).permissions() & kGroupOrOthers, QFileDevice::Permissions());
    }

    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("torn JSON") << QByteArray("{\"Garden:isMuted\":\"tr");
        // This row and the next are valid JSON of the wrong shape: first the top level is not an
        // object, then a value is a boolean where the store keeps texts.
        QTest::newRow("an array") << QByteArray(R"(["a"])");
        QTest::newRow("a value that is not a text") << QByteArray(R"({"Garden:isMuted":true})");
        // The length is given because the data starts with a zero byte, at which a plain C string
        // would end, leaving an empty content.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }

    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Opened up on purpose, so that the permission check on the kept copy shows the bits being
        // removed.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadOther));
        // An older copy set aside before: only the newest is kept.
        QFile older(path + QStringLiteral(".unreadable-20200101T000000000"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.close();

        // Must come before the store is used. It swallows one matching warning and also demands
        // it: QtTest fails the test if the message never arrives.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("could not be read.*kept as")));
        KeyValueStore store(path, SecretStore(kService));
        QCOMPARE(runTask(store.read(QStringLiteral("Garden:isMuted"))), std::nullopt);
        runTask(store.write(QStringLiteral("Garden:isMuted"), QStringLiteral("false")));

        const QStringList aside
            = QDir(dir.path()).entryList({QStringLiteral("store.json.unreadable-*")}, QDir::Files);
        // One file in total while the older one is gone means that the new copy took its place.
        // The content is then compared byte for byte, so nothing of the unreadable file is
        // altered.
        QCOMPARE(aside.size(), 1);
        QVERIFY(!older.exists());
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        QCOMPARE(kept.permissions() & kGroupOrOthers, QFileDevice::Permissions());
        QCOMPARE(
            runTask(
                KeyValueStore(path, SecretStore(kService)).read(QStringLiteral("Garden:isMuted"))),
            std::optional<QString>(QStringLiteral("false")));
    }

    void aLockLeftEmptyByAKilledWriterIsTakenOver()
    {
        // What a writer killed between creating its lock and naming itself in it leaves.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QFile lockFile(path + QStringLiteral(".lock"));
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        // Dated three seconds back so that the lock does not look like one created this instant.
        // The file has to be open for its time to be set.
        QVERIFY(lockFile.setFileTime(
            QDateTime::currentDateTime().addSecs(-3), QFileDevice::FileModificationTime));
        lockFile.close();

        KeyValueStore store(path, SecretStore(kService));
        runTask(store.write(QStringLiteral("language"), QStringLiteral("fr")));
        KeyValueStore reopened(path, SecretStore(kService));
        QCOMPARE(runTask(reopened.read(QStringLiteral("language"))), QStringLiteral("fr"));

        // The same empty lock held by a live writer that has yet to name itself is left alone.
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        QVERIFY(lockFile.setFileTime(
            QDateTime::currentDateTime().addSecs(-3), QFileDevice::FileModificationTime));
        // A result of 0 means the lock was obtained. It belongs to this open handle and lasts
        // while lockFile stays open, so the file has the same age and size as before and differs
        // just in having a live holder.
        QCOMPARE(::flock(lockFile.handle(), LOCK_EX | LOCK_NB), 0);
        QVERIFY_THROWS_EXCEPTION(
            OrvantoError, runTask(store.write(QStringLiteral("language"), QStringLiteral("de"))));
        QVERIFY(lockFile.exists());
        QCOMPARE(runTask(reopened.read(QStringLiteral("language"))), QStringLiteral("fr"));
    }

    void writerKilledMidWriteLeavesAWholeValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        // The rounds share one path, so each writer starts from whatever the previous kill left,
        // including a lock. Its numbers begin again at 1.
        for (int round = 0; round < 6; ++round) {
            int lastAcknowledged = 0;
            QByteArray output;
            QProcess writer;
            const auto readAcknowledged = [&] {
                // Output is gathered and split afresh each time, as a chunk may end inside a
                // number. If "12" arrives as "1" and then "2", the first pass sees 1 and the next
                // sees 12; a cut number is never larger than the whole one, so the maximum cannot
                // overshoot.
                output += writer.readAllStandardOutput();
                for (const QByteArray &line : output.split('\n')) {
                    if (!line.isEmpty())
                        lastAcknowledged = qMax(lastAcknowledged, line.toInt());
                }
            };
            writer.start(
                QCoreApplication::applicationFilePath(), {QStringLiteral("--store-writer"), path});
            QVERIFY(writer.waitForStarted());
            // A kill before the first acknowledged write would prove nothing: wait for one, let it
            // write for a while more, then kill it at an arbitrary moment.
            QTRY_VERIFY_WITH_TIMEOUT((readAcknowledged(), lastAcknowledged > 0), 60000);
            QTest::qWait(QRandomGenerator::global()->bounded(250));
            // kill() gives the writer no chance to clean up or finish its write.
            writer.kill();
            QVERIFY(writer.waitForFinished());
            // Collects the numbers still in the pipe at the kill. Without it the file could seem
            // more than one write ahead.
            readAcknowledged();
            QVERIFY(lastAcknowledged > 0);

            KeyValueStore reopened(path, SecretStore(kService));
            const std::optional<QString> value = runTask(reopened.read(QStringLiteral("payload")));
            QVERIFY2(value, "an acknowledged value was lost");
            const int sequence = sequenceOf(*value);
            // With 12 as the last number received, the file may hold 12, or 13 if the kill fell
            // between the store's write and the printf. An 11 would mean that a confirmed write
            // was undone.
            QVERIFY2(sequence > 0, "torn value");
            // The last value the writer saw written, or the one it was writing when killed.
            QVERIFY2(sequence == lastAcknowledged || sequence == lastAcknowledged + 1,
                qPrintable(QStringLiteral("%1 after %2").arg(sequence).arg(lastAcknowledged)));
            QVERIFY(QDir(dir.path())
                        .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files)
                        .isEmpty());
        }
    }

    void vaultThatFailsGivesAClearErrorSoon_data()
    {
        QTest::addColumn<bool>("hung");
        QTest::newRow("no session bus") << false;
        QTest::newRow("bus that never answers") << true;
    }

    void vaultThatFailsGivesAClearErrorSoon()
    {
        QFETCH(bool, hung);
        QTemporaryDir dir;
        const QString socket = dir.filePath(QStringLiteral("bus"));
        QLocalServer server;
        QList<QLocalSocket *> accepted;
        // In the other row nothing listens at this path, so connecting fails outright. Here the
        // connection is accepted and then met with silence, so the vault's own deadline has to end
        // the wait.
        if (hung) {
            QVERIFY(server.listen(socket));
            connect(&server, &QLocalServer::newConnection, this, [&] {
                while (QLocalSocket *connection = server.nextPendingConnection())
                    accepted << connection;
            });
        }
        // A separate process gets the altered bus address, which leaves this process's environment
        // and its vault entries for other tests alone.
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + socket);
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--vault-probe")});
        QVERIFY(probe.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // Waits by running the event loop, which the server needs to accept the connection. The 15
        // seconds merely bound a probe that hangs; the limit being tested is the 10 seconds below,
        // which include the child's own startup.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 15000);
        const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
        QVERIFY2(probe.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("credential vault")), qPrintable(output));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(output));
    }
};

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvanto-plus-tests"));
    const QStringList arguments = app.arguments();
    // The child modes are picked out before QtTest sees the arguments, as it would not know these
    // options. Any other argument list falls through to the normal test run.
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("--store-writer"))
        return runWriter(arguments.at(2));
    if (arguments.size() == 2 && arguments.at(1) == QStringLiteral("--vault-probe"))
        return runVaultProbe();
    TestKeyValueStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return testsupport::runFailingOnWarnings(&test, argc, argv);
}

#include "tst_key_value_store.moc"
