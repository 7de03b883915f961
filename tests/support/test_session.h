#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

/// Makes sure the program runs inside scripts/with-test-session.sh (its own HOME and XDG
/// directories, D-Bus session and keyring), where nothing it does can reach a real user's store or
/// vault: outside one, it starts itself again inside a new session, and refuses to run when it
/// cannot. Called first thing in main.
inline void requireTestSession(char **argv)
{
    const QByteArray session = qgetenv("ORVANTO_TEST_SESSION");
    if (!session.isEmpty() && qgetenv("HOME") == session + "/home")
        return;
    static const char script[] = ORVANTO_SOURCE_DIR "/scripts/with-test-session.sh";
    std::fprintf(stderr, "Not inside a test session: running again inside %s\n", script);
    std::fflush(stderr);
    std::vector<char *> arguments{const_cast<char *>("bash"), const_cast<char *>(script)};
    for (char **argument = argv; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    ::execvp("bash", arguments.data());
    std::fprintf(
        stderr, "Refusing to run outside a test session: %s could not be started\n", script);
    std::exit(1);
}
