#include "console.h"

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
#include <termios.h>
#include <unistd.h>
#endif

namespace {

QString withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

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
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            quiet.c_lflag |= ECHONL;
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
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
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
    }
    Q_DISABLE_COPY_MOVE(EchoOff)

private:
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
    std::fflush(stdout);
}

void Console::err(const QString &line)
{
    std::fputs((escaped(line, true) + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString Console::readPassword()
{
    std::string line;
    if (stdinIsTerminal()) {
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        const EchoOff quiet;
        std::getline(std::cin, line);
    } else {
        std::getline(std::cin, line);
    }
    return withoutLineEnd(QByteArray::fromStdString(line));
}

std::optional<QString> Console::takeLine()
{
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0) {
        if (!m_end || m_buffer.isEmpty())
            return std::nullopt;
        // The last line may lack its line end.
        return withoutLineEnd(std::exchange(m_buffer, {}));
    }
    const QByteArray line = m_buffer.left(end + 1);
    m_buffer.remove(0, end + 1);
    return withoutLineEnd(line);
}

QCoro::Task<std::optional<QString>> Console::readLine()
{
    for (;;) {
        if (std::optional<QString> line = takeLine())
            co_return line;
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
        const bool readable = co_await m_interruption->readable(STDIN_FILENO);
        if (!readable)
            co_return;
    } else {
        QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
        co_await qCoro(&readable, &QSocketNotifier::activated);
        readable.setEnabled(false);
    }
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count > 0)
        m_buffer.append(chunk, count);
    else if (count == 0 || (errno != EINTR && errno != EAGAIN))
        m_end = true;
}
#endif
