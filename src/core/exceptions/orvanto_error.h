#pragma once

#include <QString>

#include <exception>
#include <string>

/// Base of every error the program raises; carries one fixed English message.
class OrvantoError : public std::exception
{
public:
    explicit OrvantoError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toStdString())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

/// A malformed value: a stored record, an answer's body, a version text.
class FormatError : public OrvantoError
{
public:
    using OrvantoError::OrvantoError;
};

/// An HTTP exchange that produced no answer (no connection, time-out, refused status).
class TransportError : public OrvantoError
{
public:
    explicit TransportError(QString message, bool timedOut = false)
        : OrvantoError(std::move(message))
        , m_timedOut(timedOut)
    {
    }

    bool timedOut() const { return m_timedOut; }

private:
    bool m_timedOut;
};
