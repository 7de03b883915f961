#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// The program's standard streams: lines out, errors out, and lines in, read without blocking
/// the event loop so that timers (a push-button relay's release) run while input is awaited.
class Console
{
public:
    void out(const QString &line);
    void err(const QString &line);

    /// The first line of standard input without its line end; on a terminal it is asked for on
    /// standard error with echo off.
    QString readPassword();
    /// The next line of standard input without its line end, or no value at its end.
    QCoro::Task<std::optional<QString>> readLine();

private:
    std::optional<QString> takeLine();
    /// Reads what standard input holds once it is readable; sets m_end at its end.
    QCoro::Task<> readMore();

    QByteArray m_buffer;
    bool m_end = false;
};
