#pragma once

#include "support/test_session.h"
#include "support/warnings_fail.h"
#include "utils/task.h"

#include <QtTest>

// Each test program runs in its own data and config directories, never the user's, and fails on
// any Qt warning it did not declare with QTest::ignoreMessage.
#define ORVANTO_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        requireTestSession(argv);                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QCoreApplication app(argc, argv);                                                          \
        app.setApplicationName(QStringLiteral("orvanto-plus-tests"));                              \
        int status = 0;                                                                            \
        {                                                                                          \
            TestClass test;                                                                        \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            status = testsupport::runFailingOnWarnings(&test, argc, argv);                         \
        }                                                                                          \
        /* What the test left running (a check waiting on the vault) ends, as in the client. */    \
        QCoro::waitFor(settleDetachedTasks());                                                     \
        return status;                                                                             \
    }
