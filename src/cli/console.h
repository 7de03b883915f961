#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class Interruption;

/// The program's standard streams: lines out, errors out, and lines in, read without blocking
/// the event loop so that timers (a push-button relay's release) run while input is awaited.
///
/// An input line (without its line end) is at most kMaxLineBytes long; a longer one is refused
/// with OrvantoError and skipped up to its line end, so a runaway input cannot fill the memory.
class Console
{
public:
    static constexpr qsizetype kMaxLineBytes = 4096;

    /// Lines go out with their control characters escaped, line feeds and tabs excepted (see
    /// escaped()): a peer's text can never drive the terminal.
    void out(const QString &line);
    void err(const QString &line);

    /// `text` with every control character (C0, DEL, C1) written as \uXXXX, which reads the same
    /// inside a JSON string; with `keepLayout`, line feeds and tabs stay as they are.
    static QString escaped(const QString &text, bool keepLayout = false);

    /// The first line of standard input without its line end; on a terminal it is asked for on
    /// standard error with echo off, and echo comes back even when a signal ends the program
    /// during the prompt.
    QString readPassword();
    /// The next line of standard input without its line end, or no value at its end (or once
    /// `interruption`, when set, has caught a signal).
    QCoro::Task<std::optional<QString>> readLine();
    void setInterruption(Interruption *interruption) { m_interruption = interruption; }

private:
    std::optional<QString> takeLine();
    /// Reads what standard input holds once it is readable; sets m_end at its end.
    QCoro::Task<> readMore();

    QByteArray m_buffer;
    bool m_end = false;
    /// Set while the rest of a refused line is read and dropped.
    bool m_skipping = false;
    Interruption *m_interruption = nullptr;
};
