#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

struct WarningWatch
{
    QtMessageHandler next = nullptr;
    QMutex mutex;
    QStringList offThread; // warnings of other threads, which QtTest does not judge
    QList<QRegularExpression> expectedOffThread; // ignoreMessage cannot declare those
    QList<QRegularExpression> expectedHere; // by ExpectedWarnings, for one test function
    bool testsEnded = false;
};

inline WarningWatch &warningWatch()
{
    static WarningWatch watch;
    return watch;
}

inline bool onMainThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// QtTest clears its fail-on-warning patterns after every test row, so the catch-all pattern is
// added again with each warning, just before QtTest looks at it; messages a test declared with
// QTest::ignoreMessage still pass, because QtTest checks those first.
inline void failOnUnexpectedWarning(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    WarningWatch &watch = warningWatch();
    if (type == QtWarningMsg) {
        {
            // Declared warnings, on any thread and at any time, pass as information.
            const QMutexLocker lock(&watch.mutex);
            const auto matches
                = [&message](const QRegularExpression &e) { return e.match(message).hasMatch(); };
            if (std::any_of(
                    watch.expectedOffThread.cbegin(), watch.expectedOffThread.cend(), matches)
                || std::any_of(watch.expectedHere.cbegin(), watch.expectedHere.cend(), matches)) {
                watch.next(QtInfoMsg, context, message);
                return;
            }
        }
        if (watch.testsEnded) {
            watch.next(type, context, message);
            std::fprintf(stderr, "FAIL!  : a warning after the tests ended\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (onMainThread()) {
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        } else {
            const QMutexLocker lock(&watch.mutex);
            const bool expected = std::any_of(watch.expectedOffThread.cbegin(),
                watch.expectedOffThread.cend(),
                [&message](const QRegularExpression &e) { return e.match(message).hasMatch(); });
            if (!expected)
                watch.offThread.append(message);
        }
    }
    watch.next(type, context, message);
}

/// Declares a warning that may come at any time, also from a thread other than the main one,
/// which QTest::ignoreMessage cannot declare; to be called before the tests run.
inline void expectOffThreadWarning(const QRegularExpression &message)
{
    const QMutexLocker lock(&warningWatch().mutex);
    warningWatch().expectedOffThread.append(message);
}

/// Within a test function: warnings matching `pattern`, any number of them or none, are part of
/// what it tests (a stream that stalls again and again), until the guard goes.
class ExpectedWarnings
{
public:
    explicit ExpectedWarnings(const QRegularExpression &pattern)
    {
        const QMutexLocker lock(&warningWatch().mutex);
        warningWatch().expectedHere.append(pattern);
    }
    ~ExpectedWarnings()
    {
        const QMutexLocker lock(&warningWatch().mutex);
        warningWatch().expectedHere.removeLast();
    }
    ExpectedWarnings(const ExpectedWarnings &) = delete;
    ExpectedWarnings &operator=(const ExpectedWarnings &) = delete;
};

/// Runs the test object as QTest::qExec does, except that every Qt warning that the test did not
/// declare with QTest::ignoreMessage fails it: on the main thread the test function it occurs in,
/// on another thread the program at the end, and after the tests (while the program ends) at once.
inline int runFailingOnWarnings(QObject *test, int argc, char **argv)
{
    WarningWatch &watch = warningWatch();
    QTest::qInit(test, argc, argv);
    watch.next = qInstallMessageHandler(failOnUnexpectedWarning);
    int result = QTest::qRun();
    qInstallMessageHandler(watch.next);
    QTest::qCleanup();
    {
        const QMutexLocker lock(&watch.mutex);
        for (const QString &message : std::as_const(watch.offThread))
            std::fprintf(stderr, "FAIL!  : a warning on another thread: %s\n", qPrintable(message));
        if (!watch.offThread.isEmpty())
            result = result ? result : 1;
    }
    watch.testsEnded = true;
    watch.next = qInstallMessageHandler(failOnUnexpectedWarning);
    return result;
}

} // namespace testsupport
