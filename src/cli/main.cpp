#include "cli_commands.h"
#include "command_line.h"
#include "console.h"
#include "settings/application_setup.h"
#include "settings/interface_language.h"
#include "settings/settings.h"
#include "utils/task.h"

#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <csignal>
#include <exception>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace {

/// Runs the command inside the event loop and ends the loop with its exit status. (Waiting on the
/// task from outside would never return if it failed before its first wait.)
QCoro::Task<> runCommand(
    CliCommands &commands, Invocation invocation, Console &console, int &exitCode)
{
    try {
        exitCode = co_await commands.run(std::move(invocation));
    } catch (...) {
        console.err(QStringLiteral("error: ") + describeException(std::current_exception()));
        exitCode = 1;
    }
    QCoreApplication::exit(exitCode);
}

} // namespace

int main(int argc, char **argv)
{
    // No window anywhere: the core runs on a bare event loop.
    QCoreApplication app(argc, argv);
    setUpApplication();
    // A tool for scripts and installers: English whatever the desktop's or the client's language,
    // so the texts it shares with the screens come from their English translation.
    InterfaceLanguage::use(QStringLiteral("en"));

    Console console;
    const CommandLine commandLine(QCoreApplication::arguments());
    switch (commandLine.outcome()) {
    case CommandLine::Outcome::printed:
        std::fputs(commandLine.text().toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Outcome::usageError:
        console.err(QStringLiteral("orvanto-cli: ") + commandLine.text());
        return 2;
    case CommandLine::Outcome::run:
        break;
    }
    const Invocation &invocation = commandLine.invocation();
    try {
        useSettings(invocation.settings);
    } catch (const std::exception &e) {
        console.err(QStringLiteral("orvanto-cli: ") + QString::fromUtf8(e.what()));
        return 2;
    }

    CliCommands commands(console);
    int exitCode = 1;
    std::optional<QCoro::Task<>> running;
    QTimer::singleShot(
        0, &app, [&] { running.emplace(runCommand(commands, invocation, console, exitCode)); });
    app.exec();
    if (const int signal = commands.interruptingSignal()) {
        // Ends as the signal would have ended it, now that the camera is left. SIGQUIT would also
        // dump the core of a program that ended in order.
#ifndef Q_OS_WIN
        if (signal == SIGQUIT) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        }
#endif
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return exitCode;
}
