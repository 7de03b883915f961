/*
 * Describes one simulated misbehaviour and converts it to and from JSON. Both directions look
 * kinds up in a single name table, so a name written by toJson() is one that fromJson() accepts.
 * The factory functions at the end fill in just the fields their kind needs and leave the defaults
 * elsewhere; unlike fromJson(), they check no ranges.
 */
#include "sim/fault.h"

#include <QJsonValue>

#include <array>
#include <stdexcept>
#include <utility>

namespace sim {

namespace {

// A new kind needs an entry here and a larger array size. Without an entry, kindName() reports it
// as "none" and kindFromName() does not find it.
constexpr std::array<std::pair<Fault::Kind, const char *>, 9> kNames{{
    {Fault::Kind::None, "none"},
    {Fault::Kind::Delay, "delay"},
    {Fault::Kind::NeverAnswer, "neverAnswer"},
    {Fault::Kind::RefuseConnections, "refuseConnections"},
    {Fault::Kind::Status, "status"},
    {Fault::Kind::MalformedBody, "malformedBody"},
    {Fault::Kind::CloseCommandSocket, "closeCommandSocket"},
    {Fault::Kind::StallRtsp, "stallRtsp"},
    {Fault::Kind::RefuseRtsp, "refuseRtsp"},
}};

} // namespace

bool Fault::appliesTo(const QString &target) const
{
    // The match is a case-sensitive substring test, so "/axis" also affects "/old/axis/x".
    return kind != Kind::None && (match.isEmpty() || target.contains(match));
}

QString Fault::kindName(Kind kind)
{
    for (const auto &[k, name] : kNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("none");
}

Fault::Kind Fault::kindFromName(const QString &name, bool *ok)
{
    for (const auto &[k, n] : kNames) {
        if (name == QLatin1String(n)) {
            if (ok)
                *ok = true;
            return k;
        }
    }
    if (ok)
        *ok = false;
    return Kind::None;
}

QJsonObject Fault::toJson() const
{
    QJsonObject json{{QStringLiteral("kind"), kindName(kind)}};
    // Fields that the kind does not use are left out, so reading the JSON back gives them their
    // defaults.
    if (kind == Kind::Delay)
        json.insert(QStringLiteral("delayMs"), delayMs);
    if (kind == Kind::Status || kind == Kind::RefuseRtsp)
        json.insert(QStringLiteral("status"), status);
    if (!body.isEmpty())
        json.insert(QStringLiteral("body"), QString::fromUtf8(body));
    if (!match.isEmpty())
        json.insert(QStringLiteral("match"), match);
    return json;
}

Fault Fault::fromJson(const QJsonObject &json)
{
    Fault fault;
    bool ok = false;
    fault.kind = kindFromName(json.value(QStringLiteral("kind")).toString(), &ok);
    // A missing or non-string kind reads as an empty name, which is not in the table, so it ends
    // here too.
    if (!ok)
        throw std::invalid_argument("unknown fault kind");
    const auto intField = [&](const char *key, int fallback) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        // toInt() gives 0 for a number that is not a whole int, so 2.5 is caught because 2.5 != 0,
        // and so is 3e9. A JSON null is not undefined and is refused as well.
        if (!v.isDouble() || v.toDouble() != double(v.toInt()) || v.toInt() < 0)
            throw std::invalid_argument(
                std::string("fault field ") + key + " must be a non-negative integer");
        return v.toInt();
    };
    const auto textField = [&](const char *key) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return QString();
        if (!v.isString())
            throw std::invalid_argument(std::string("fault field ") + key + " must be a string");
        return v.toString();
    };
    // Each field is checked whatever the kind, so a bad delayMs is refused even on a status fault.
    fault.delayMs = intField("delayMs", 0);
    fault.status = intField("status", 500);
    if (fault.status < 100 || fault.status > 599)
        throw std::invalid_argument("fault status must be from 100 to 599");
    // The default of 500 passes, so a refuseRtsp fault may omit its status.
    if (fault.kind == Kind::RefuseRtsp && fault.status < 400)
        throw std::invalid_argument("a refuseRtsp status must be from 400 to 599");
    fault.body = textField("body").toUtf8();
    fault.match = textField("match");
    return fault;
}

Fault Fault::delay(int ms, const QString &match)
{
    Fault f;
    f.kind = Kind::Delay;
    f.delayMs = ms;
    f.match = match;
    return f;
}

Fault Fault::neverAnswer(const QString &match)
{
    Fault f;
    f.kind = Kind::NeverAnswer;
    f.match = match;
    return f;
}

Fault Fault::refuseConnections()
{
    Fault f;
    f.kind = Kind::RefuseConnections;
    return f;
}

Fault Fault::withStatus(int status, const QByteArray &body, const QString &match)
{
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.body = body;
    f.match = match;
    return f;
}

Fault Fault::malformedBody(const QString &match)
{
    Fault f;
    f.kind = Kind::MalformedBody;
    f.match = match;
    return f;
}

Fault Fault::closeCommandSocket()
{
    Fault f;
    f.kind = Kind::CloseCommandSocket;
    return f;
}

Fault Fault::stallRtsp()
{
    Fault f;
    f.kind = Kind::StallRtsp;
    return f;
}

Fault Fault::refuseRtsp(int status)
{
    Fault f;
    f.kind = Kind::RefuseRtsp;
    f.status = status;
    return f;
}

} // namespace sim
