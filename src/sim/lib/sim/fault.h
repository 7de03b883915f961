#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace sim {

/// A misbehaviour that one server (or the support site) shows until it is cleared.
struct Fault
{
    enum class Kind {
        None,
        Delay, // answer, but only after delayMs
        NeverAnswer, // read the request, keep the connection, never answer
        RefuseConnections, // stop listening: connections are refused
        Status, // answer with `status` (and `body` when given)
        MalformedBody, // answer 200 with a body that does not parse
        CloseCommandSocket, // close every command connection at once, and each new one
        StallRtsp, // RTSP sessions stay open but no media flows
        RefuseRtsp, // RTSP DESCRIBE answered with `status`, whatever the address
    };

    Kind kind = Kind::None;
    int delayMs = 0;
    int status = 500;
    QByteArray body;
    // Only requests whose path and query contain this text are affected; empty means all.
    QString match;

    bool isNone() const { return kind == Kind::None; }
    bool appliesTo(const QString &target) const;

    static QString kindName(Kind kind);
    static Kind kindFromName(const QString &name, bool *ok = nullptr);
    QJsonObject toJson() const;
    /// Throws std::invalid_argument on an unknown kind or ill-typed field.
    static Fault fromJson(const QJsonObject &json);

    static Fault delay(int ms, const QString &match = {});
    static Fault neverAnswer(const QString &match = {});
    static Fault refuseConnections();
    static Fault withStatus(int status, const QByteArray &body = {}, const QString &match = {});
    static Fault malformedBody(const QString &match = {});
    static Fault closeCommandSocket();
    static Fault stallRtsp();
    static Fault refuseRtsp(int status);
};

} // namespace sim
