#pragma once

#include "support/tree_paths.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

/// Makes sure the program runs inside scripts/with-test-session.sh, where nothing it does can
/// reach a real user's store or vault, and in a corner of that session of its own: its own HOME
/// and XDG directories, Xvfb display, D-Bus session and unlocked keyring, so that test programs
/// run side by side (ctest -j) never share a store file, a vault entry, a bus name or a window's
/// focus. Outside a test session it starts itself again inside a new one, and refuses to run when
/// it cannot. Called first thing in main; the programs it starts (orvanto-cli, its own child
/// modes) inherit its corner.
inline void requireTestSession(char **argv)
{
    const auto execOrRefuse = [argv](std::vector<const char *> command, const char *what) {
        for (char **argument = argv; *argument; ++argument)
            command.push_back(*argument);
        command.push_back(nullptr);
        ::execvp(command.front(), const_cast<char *const *>(command.data()));
        std::fprintf(
            stderr, "Refusing to run outside a test session: %s could not be started\n", what);
        std::exit(1);
    };
    const QByteArray session = qgetenv("ORVANTO_TEST_SESSION");
    if (session.isEmpty() || !qgetenv("HOME").startsWith(session + '/')) {
        const std::string script
            = std::string(testsupport::sourceDir()) + "/scripts/with-test-session.sh";
        std::fprintf(
            stderr, "Not inside a test session: running again inside %s\n", script.c_str());
        std::fflush(stderr);
        execOrRefuse({"bash", script.c_str()}, script.c_str());
    }
    if (qgetenv("ORVANTO_PRIVATE_SESSION") == "1")
        return;
    std::string corner = session.toStdString() + "/program-XXXXXX";
    if (!::mkdtemp(corner.data())) {
        std::fprintf(stderr, "Refusing to run: no directory of its own in %s\n", session.data());
        std::exit(1);
    }
    const std::pair<const char *, const char *> places[]
        = {{"HOME", "/home"}, {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
            {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &[variable, folder] : places) {
        const std::string path = corner + folder;
        ::mkdir(path.c_str(), 0700);
        ::setenv(variable, path.c_str(), 1);
    }
    ::setenv("ORVANTO_PRIVATE_SESSION", "1", 1);
    const std::string scripts = std::string(testsupport::sourceDir()) + "/scripts/";
    const std::string display = scripts + "display-session.sh";
    const std::string keyring = scripts + "keyring-session.sh";
    execOrRefuse({"bash", display.c_str(), "dbus-run-session", "--", "bash", keyring.c_str()},
        display.c_str());
}
