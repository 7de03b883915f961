#pragma once

#include "model/video_quality.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

#include <optional>

/// What the command line asks for: one command with its arguments, and the settings.
struct Invocation
{
    QString command;
    QStringList arguments;
    bool json = false;
    bool reveal = false;
    /// --index: which of the cameras sharing the title; none given, the title must be unique.
    std::optional<int> index;
    /// --show-index of `cameras`.
    bool showIndex = false;
    std::optional<VideoQuality> quality;
    Settings settings;
};

/// Reads orvanto-cli's command line: the client's settings options, then a command, its
/// arguments and its options.
class CommandLine
{
public:
    enum class Outcome { run, printed, usageError };

    /// Parses `arguments` (with the program name first). On `printed` the help or version is in
    /// text(); on `usageError` the message is.
    explicit CommandLine(const QStringList &arguments);

    Outcome outcome() const { return m_outcome; }
    const QString &text() const { return m_text; }
    const Invocation &invocation() const { return m_invocation; }

    static QStringList commands();

private:
    void parse(const QStringList &arguments);
    void usageError(const QString &message);

    Outcome m_outcome = Outcome::usageError;
    QString m_text;
    Invocation m_invocation;
};
