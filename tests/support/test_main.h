#pragma once

#include "support/test_session.h"

#include <QtTest>

// Each test program runs in its own data and config directories, never the user's.
#define ORVANTO_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        requireTestSession(argv);                                                                  \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        QCoreApplication app(argc, argv);                                                          \
        app.setApplicationName(QStringLiteral("orvanto-plus-tests"));                              \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
