#pragma once

#include "support/test_session.h"
#include "support/warnings_fail.h"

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
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return testsupport::runFailingOnWarnings(&test, argc, argv);                               \
    }
