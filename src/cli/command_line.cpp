/*
 * Turns the program's arguments into one of three outcomes: a command to run, a text to print, or
 * a usage error. The arguments are parsed twice: the first pass stops at the command word and
 * handles the general help and version, the second takes the settings options together with what
 * follows the command. One table row per command drives the lookup, the help texts, the argument
 * counts and the options that the second pass accepts. The outcome stays a usage error until the
 * last step of the parse, so a caller should look at it before using the invocation.
 */
#include "command_line.h"

#include "control_session.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <exception>

namespace {

// The flags after the counts say which of the command's own options exist. They are positional in
// the table rows, so a new field in the middle would shift the values after it.
struct CommandInfo
{
    const char *name;
    const char *syntax;
    const char *description;
    const char *argumentsHelp;
    int minArguments;
    int maxArguments; // -1: any number
    bool json;
    bool index;
    bool reveal;
    bool showIndex;
    // A function rather than a text, because the table is constexpr and this text is built at run
    // time. Being last with a default, it can be left out of a row.
    QString (*details)() = nullptr; // appended to the description
};

// The numbers and flags of a row read: fewest arguments, most arguments, json, index, reveal,
// showIndex. For url, "1, 2, false, true, true, false" means one or two arguments, with --index
// and --reveal accepted and --json and --show-index refused as unknown options.
constexpr CommandInfo kCommands[] = {
    {"login", "login IDENTIFIER",
        "Signs in to the support site as IDENTIFIER and stores the sign-in. The password is the "
        "first line of standard input, or is asked for without echo on a terminal.",
        "IDENTIFIER: the support site's login or e-mail address.", 1, 1, false, false, false,
        false},
    {"logout", "logout", "Removes every stored entry: the sign-in, the offline copy, preferences.",
        "No arguments.", 0, 0, false, false, false, false},
    {"cameras", "cameras",
        "Fetches the cameras (the offline copy when the site cannot be reached) and lists them: "
        "title, type, model, local and internet address (and with --show-index the camera's "
        "--index among those of its title). With --json each camera's record, \"index\", "
        "\"model\" and \"capabilities\".",
        "No arguments.", 0, 0, true, false, false, true},
    {"status", "status [TITLE...]",
        "Checks every camera (or those titled) on the local network and over the internet, as the "
        "cameras list does, and prints what each card would show: title, status, address in use, "
        "local and internet outcome. With --json also \"index\" and \"statusCode\" (local, "
        "internet or none); the outcomes are true, false, error or loading.",
        "TITLE: only the cameras of these titles.", 0, -1, true, false, false, false},
    {"control", "control TITLE",
        "Opens the camera as a tap on its card would, then runs one operation per line of standard "
        "input, printing \"ok\" or \"error: \" and the reason for each. Leaves the camera as its "
        "view does at the end of the input.\n\nOperations:\n",
        "TITLE: the camera's title, as the cameras command lists it.", 1, 1, false, true, false,
        false, &ControlSession::operationsHelp},
    {"url", "url TITLE [low|medium|high|extreme]",
        "Prints the camera's video stream address at that quality (by default the stored one), "
        "its password masked.",
        "TITLE: the camera's title; then the stream quality.", 1, 2, false, true, true, false},
};

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid for the whole run; an unknown name gives null.
const CommandInfo *findCommand(const QString &name)
{
    for (const CommandInfo &info : kCommands) {
        if (name == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

// The command list comes from the table, so a new row shows up in the help without a change here.
QString globalDescription()
{
    QString text = QStringLiteral("Orvanto+ from the command line: the desktop client's sign-in, "
                                  "cameras and controls, on the same settings and store.\n\n"
                                  "Commands (orvanto-cli COMMAND --help for each):\n");
    for (const CommandInfo &info : kCommands)
        text += QStringLiteral("  %1\n").arg(QLatin1String(info.syntax));
    text += QStringLiteral("\nExit status: 0 on success, 1 on a failure, 2 on a usage error.\n\n");
    return text + Settings::helpText();
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    parse(arguments);
}

QStringList CommandLine::commands()
{
    QStringList names;
    for (const CommandInfo &info : kCommands)
        names << QLatin1String(info.name);
    return names;
}

// Only records the error: the parse goes on unless the caller returns, hence the "return
// usageError(...)" form at the call sites.
void CommandLine::usageError(const QString &message)
{
    m_outcome = Outcome::usageError;
    m_text = message;
}

void CommandLine::parse(const QStringList &arguments)
{
    // First the options before the command; what follows the command is the command's.
    QCommandLineParser global;
    global.setApplicationDescription(globalDescription());
    const QCommandLineOption help = global.addHelpOption();
    const QCommandLineOption version = global.addVersionOption();
    Settings::addOptions(global);
    global.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command to run."),
        QStringLiteral("COMMAND [ARGUMENTS]"));
    // Without this mode the first pass would read "cameras --json" as holding an option it does
    // not know and fail. With it, all words from the command on are positional and wait for the
    // second pass.
    global.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // parse() reports failure to the caller, where QCommandLineParser's process() would print and
    // exit by itself.
    if (!global.parse(arguments))
        return usageError(global.errorText());
    // Help and version are answered before the check for a command, so they work without one.
    if (global.isSet(help)) {
        m_outcome = Outcome::printed;
        m_text = global.helpText();
        return;
    }
    if (global.isSet(version)) {
        m_outcome = Outcome::printed;
        m_text = QCoreApplication::applicationName() + QLatin1Char(' ')
            + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return;
    }
    const QStringList positional = global.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("No command given; try --help."));
    const CommandInfo *info = findCommand(positional.first());
    if (!info)
        return usageError(QStringLiteral("Unknown command: %1").arg(positional.first()));

    // The positional words are the tail of the arguments, so cutting their number off leaves the
    // program name and the settings options. With six arguments of which "status Door --json" are
    // the last three, the first three remain.
    QStringList leading = arguments.mid(0, arguments.size() - positional.size());
    // The first parser consumes a "--" before the command without counting it as positional, so it
    // ends up last here. Kept, it would make the second parser take the command's own options for
    // plain arguments.
    if (leading.size() > 1 && leading.last() == QLatin1String("--"))
        leading.removeLast();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QLatin1String(info->description) + (info->details ? info->details() : QString()));
    const QCommandLineOption commandHelp = parser.addHelpOption();
    // Registered again because the second pass sees the leading settings options once more; this
    // also lets them stand after the command.
    Settings::addOptions(parser);
    const QCommandLineOption json(
        QStringLiteral("json"), QStringLiteral("Print JSON instead of lines of text."));
    const QCommandLineOption index(QStringLiteral("index"),
        QStringLiteral("Take the N-th camera (from 0) of those with this title; needed when "
                       "several share it."),
        QStringLiteral("N"));
    const QCommandLineOption showIndex(QStringLiteral("show-index"),
        QStringLiteral("Add each camera's --index among those of its title."));
    const QCommandLineOption reveal(
        QStringLiteral("reveal"), QStringLiteral("Show the password instead of \"***\"."));
    // An option is added only when the row allows it, so "login --json" fails in the parser as an
    // unknown option.
    if (info->json)
        parser.addOption(json);
    if (info->index)
        parser.addOption(index);
    if (info->reveal)
        parser.addOption(reveal);
    if (info->showIndex)
        parser.addOption(showIndex);
    parser.addPositionalArgument(
        QLatin1String(info->name), QLatin1String(info->argumentsHelp), QLatin1String(info->syntax));
    // The command word is dropped, while the program name stays first in the list, as the parser
    // expects to skip it.
    if (!parser.parse(leading + positional.mid(1)))
        return usageError(
            QStringLiteral("%1: %2").arg(QLatin1String(info->name), parser.errorText()));
    // Comes before the argument count is checked, so "login --help" works without an IDENTIFIER.
    if (parser.isSet(commandHelp)) {
        m_outcome = Outcome::printed;
        m_text = parser.helpText();
        return;
    }

    // Filled as a local, so that a usage error further down leaves m_invocation at its defaults.
    Invocation invocation;
    invocation.command = QLatin1String(info->name);
    invocation.arguments = parser.positionalArguments();
    const qsizetype count = invocation.arguments.size();
    // A maximum of -1 turns the upper bound off, so status takes any number of titles, while url
    // with three arguments gets the usage line.
    if (count < info->minArguments || (info->maxArguments >= 0 && count > info->maxArguments))
        return usageError(
            QStringLiteral("Usage: orvanto-cli [settings] %1").arg(QLatin1String(info->syntax)));
    // The row's flag is tested first because QCommandLineParser warns when asked about an option
    // that was not added to it.
    invocation.json = info->json && parser.isSet(json);
    invocation.reveal = info->reveal && parser.isSet(reveal);
    invocation.showIndex = info->showIndex && parser.isSet(showIndex);
    // Without --index the value stays empty, which differs from 0, the first camera. "abc" fails
    // the conversion and "-1" the range test.
    if (info->index && parser.isSet(index)) {
        bool ok = false;
        invocation.index = parser.value(index).toInt(&ok);
        if (!ok || *invocation.index < 0)
            return usageError(QStringLiteral("--index takes a number from 0"));
    }
    // A single argument leaves the quality empty, so the command can tell "not given" from a
    // chosen one.
    if (invocation.command == QLatin1String("url") && count == 2) {
        invocation.quality = videoQualityFromString(invocation.arguments.at(1));
        if (!invocation.quality)
            return usageError(QStringLiteral("The quality is one of low, medium, high, extreme"));
    }
    // Settings that cannot be resolved end as a usage error with the exception's message instead
    // of leaving the constructor as an exception.
    try {
        invocation.settings = Settings::resolve(parser);
    } catch (const std::exception &e) {
        return usageError(QString::fromUtf8(e.what()));
    }
    m_invocation = std::move(invocation);
    m_outcome = Outcome::run;
}
