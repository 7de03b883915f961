/*
 * Carries the program's text to and from the standard streams. Output goes through escaping and is
 * flushed line by line. Input has two paths: the password is read in place, with the terminal's
 * echo off, while command lines are cut from a buffer that is refilled as input arrives. In the
 * second path readLine alternates between taking a line from the buffer and reading more, until a
 * line, the end of input or an interruption. On POSIX the two paths buffer separately, so input
 * already held by one is not seen by the other.
 */
#include "console.h"

#include "exceptions/orvanto_error.h"
#include "interruption.h"

#include <QtGlobal>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <QCoro/QCoroSignal>

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

OrvantoError lineTooLong()
{
    return OrvantoError(
        QStringLiteral("input line longer than %1 bytes").arg(Console::kMaxLineBytes));
}

/// The line without its line end; throws when it is too long.
QString checkedLine(QByteArray line)
{
    // One LF and then one CR are cut, so both kinds of line end work. The length is measured
    // afterwards, in bytes before decoding: 4096 bytes plus CR LF pass.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > Console::kMaxLineBytes)
        throw lineTooLong();
    return QString::fromUtf8(line);
}

#ifndef Q_OS_WIN
// What a signal during the password prompt puts back before the program dies of it.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Global because a signal handler gets no context of its own; EchoOff fills it before installing
// the handler.
termios savedTerminal{};
struct sigaction previousActions[std::size(kFatalSignals)];

void restoreEchoAndDie(int signal)
{
    // The terminal is restored before the signal is raised again. TCSAFLUSH also drops unread
    // input, so a half-typed password does not reach the shell.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
    // The handler was reset to the default on entry: the signal ends the program once it returns.
    std::raise(signal);
}
#endif

/// Turns the terminal's echo off for its lifetime.
class EchoOff
{
public:
    EchoOff()
    {
#ifdef Q_OS_WIN
        m_input = GetStdHandle(STD_INPUT_HANDLE);
        m_active = GetConsoleMode(m_input, &m_mode)
            && SetConsoleMode(m_input, m_mode & ~DWORD(ENABLE_ECHO_INPUT));
#else
        if (tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            // Saved first, since the handler can run as soon as it is installed. The handlers in
            // turn go in before echo is turned off, so no signal finds echo off without them.
            savedTerminal = m_saved;
            struct sigaction action = {};
            action.sa_handler = restoreEchoAndDie;
            sigemptyset(&action.sa_mask);
            // Resets the action to the default on entry, so the handler's raise ends the program
            // instead of calling the handler again.
            action.sa_flags = SA_RESETHAND;
            for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
                sigaction(kFatalSignals[i], &action, &previousActions[i]);
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // The Enter key still moves the cursor to a new line although other keys are not
            // echoed.
            quiet.c_lflag |= ECHONL;
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
            // The destructor does nothing while m_active is false, so the handlers must be put
            // back here.
            if (!m_active)
                restoreActions();
        }
#endif
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_input, m_mode);
        std::fputs("\n", stderr);
#else
        // The terminal comes before the handlers: in the other order a signal in between could end
        // the program with echo still off.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        restoreActions();
#endif
    }
    Q_DISABLE_COPY_MOVE(EchoOff)

private:
#ifndef Q_OS_WIN
    static void restoreActions()
    {
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
#endif

    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_input = nullptr;
    DWORD m_mode = 0;
#else
    termios m_saved{};
#endif
};

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
#else
    return isatty(STDIN_FILENO);
#endif
}

} // namespace

QString Console::escaped(const QString &text, bool keepLayout)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const bool layout = c == QLatin1Char('\n') || c == QLatin1Char('\t');
        if (c.category() != QChar::Other_Control || (keepLayout && layout))
            result.append(c);
        else
            result.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return result;
}

void Console::out(const QString &line)
{
    std::fputs((escaped(line, true) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    // Output to a pipe is otherwise held back in blocks; flushing lets the reader get each line as
    // it is produced.
    std::fflush(stdout);
}

void Console::err(const QString &line)
{
    std::fputs((escaped(line, true) + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

namespace {

/// Up to the line end, and never more than a line ending in CR LF can hold.
QByteArray readBoundedLine()
{
    QByteArray line;
    for (int c = std::cin.get(); c != EOF; c = std::cin.get()) {
        line.append(char(c));
        // Stops at 4098 bytes, the size of the longest allowed line with CR LF. Without a line end
        // that many bytes fail in checkedLine.
        if (c == '\n' || line.size() > Console::kMaxLineBytes + 1)
            break;
    }
    return line;
}

} // namespace

QString Console::readPassword()
{
    // Piped input gets no prompt; on a terminal the prompt goes to standard error, which keeps
    // standard output for results.
    if (!stdinIsTerminal())
        return checkedLine(readBoundedLine());
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    QByteArray line;
    {
        const EchoOff quiet;
        line = readBoundedLine();
    }
    return checkedLine(line);
}

// No value means that the buffer holds no complete line; the caller tells from m_end whether more
// can come.
std::optional<QString> Console::takeLine()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        // Without a line end the whole buffer is dropped and skipping goes on with the next read;
        // with one, the text after it is treated as a new line.
        if (m_skipping) {
            // The rest of a refused line.
            m_buffer.remove(0, end < 0 ? m_buffer.size() : end + 1);
            if (end < 0)
                return std::nullopt;
            m_skipping = false;
            continue;
        }
        if (end < 0) {
            // 4097 bytes may still be a full line and its CR, waiting for the LF; 4098 without an
            // LF cannot fit. The flag is set before the throw so that the next call drops the
            // rest.
            if (m_buffer.size() > kMaxLineBytes + 1) {
                m_buffer.clear();
                m_skipping = true;
                throw lineTooLong();
            }
            if (!m_end || m_buffer.isEmpty())
                return std::nullopt;
            // The last line may lack its line end.
            return checkedLine(std::exchange(m_buffer, {}));
        }
        const QByteArray line = m_buffer.left(end + 1);
        // Removed before the check, so a line refused there is not met again.
        m_buffer.remove(0, end + 1);
        return checkedLine(line);
    }
}

QCoro::Task<std::optional<QString>> Console::readLine()
{
    for (;;) {
        if (std::optional<QString> line = takeLine())
            co_return line;
        // Tested after takeLine, because the last read may have brought several lines that are
        // still to be handed out.
        if (m_end || (m_interruption && m_interruption->isInterrupted()))
            co_return std::nullopt;
        co_await readMore();
    }
}

#ifdef Q_OS_WIN
QCoro::Task<> Console::readMore()
{
    // Console and pipe handles cannot be watched by the event loop here: read in place.
    std::string line;
    // getline strips the line end, which is put back because takeLine looks for it.
    if (std::getline(std::cin, line))
        m_buffer += QByteArray::fromStdString(line) + '\n';
    else
        m_end = true;
    co_return;
}
#else
QCoro::Task<> Console::readMore()
{
    if (m_interruption) {
        // False returns without reading and without setting m_end; readLine's loop then looks at
        // the interruption.
        const bool readable = co_await m_interruption->readable(STDIN_FILENO);
        if (!readable)
            co_return;
    } else {
        QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
        co_await qCoro(&readable, &QSocketNotifier::activated);
        readable.setEnabled(false);
    }
    // One read per wake-up. As takeLine leaves at most 4097 bytes without a line end, the buffer
    // stays within 8193 bytes.
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count > 0)
        m_buffer.append(chunk, count);
    else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        m_end = true;
}
#endif
