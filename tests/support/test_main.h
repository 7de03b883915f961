#pragma once

#include "support/test_session.h"
#include "support/warnings_fail.h"
#include "utils/task.h"

#include <QtTest>

namespace testsupport {

/// Runs a TestClass, then lets the tasks it left running (a check waiting on the vault) end, as the
/// client does before it exits; the test object, and the windows and view models it owns, are gone
/// by then.
template<typename TestClass> int runThenSettle(int argc, char **argv)
{
    int status = 0;
    {
        TestClass test;
        status = runFailingOnWarnings(&test, argc, argv);
    }
    QCoro::waitFor(settleDetachedTasks());
    return status;
}

} // namespace testsupport

// Each test program runs in its own data and config directories, never the user's, and fails on
// any Qt warning it did not declare with QTest::ignoreMessage.
#define ORVANTO_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        requireTestSession(argv);                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QCoreApplication app(argc, argv);                                                          \
        app.setApplicationName(QStringLiteral("orvanto-plus-tests"));                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return testsupport::runThenSettle<TestClass>(argc, argv);                                  \
    }
