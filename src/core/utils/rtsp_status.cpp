/*
 * Sends a DESCRIBE to an RTSP server and reports the status it answers, trying once more with a
 * login when the first answer is 401. rtspDescribeStatus checks the address and takes the login
 * out of it, describe does one exchange and collects the challenges, and authorizationFor turns
 * these into the header of the second. The same target bytes go into both requests and the Digest
 * hash, because the server computes that hash again to compare. A second refusal is returned as
 * its status.
 */
#include "utils/rtsp_status.h"

#include "utils/host_url.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>

#include <QCoro/QCoroAbstractSocket>

#include <chrono>
#include <memory>

namespace {

// Two exchanges under Digest; a busy machine or server can take seconds, and a refusal missed
// here is shown as a broken network instead.
constexpr std::chrono::seconds kTimeout{5};
// Tested before each wait, so the head may pass it by what one read delivers; it bounds an answer
// whose blank line never comes.
constexpr qsizetype kMaxHeadBytes = 16 * 1024;
constexpr int kDefaultPort = 554;

struct Answer
{
    int status = 0;
    QList<QByteArray> challenges; // the WWW-Authenticate values
};

/// One DESCRIBE on a connection of its own; nothing when there is no readable answer in time.
QCoro::Task<std::optional<Answer>> describe(
    QString host, quint16 port, QByteArray target, QByteArray authorization)
{
    // Started before the connection, so connecting and reading share the time: 3 seconds spent
    // connecting leave about 2 for the head. Each call to describe has a deadline of its own.
    const QDeadlineTimer deadline(kTimeout);
    auto socket = std::make_unique<QTcpSocket>();
    if (!co_await qCoro(socket.get())
             .connectToHost(
                 host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol, kTimeout))
        co_return std::nullopt;
    QByteArray request = "DESCRIBE " + target
        + " RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\nUser-Agent: Orvanto\r\n";
    if (!authorization.isEmpty())
        request += "Authorization: " + authorization + "\r\n";
    socket->write(request + "\r\n");
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        const auto left = std::chrono::milliseconds(deadline.remainingTime());
        if (head.size() > kMaxHeadBytes || left.count() <= 0
            || !co_await qCoro(socket.get()).waitForReadyRead(left))
            co_return std::nullopt;
        head += socket->readAll();
    }
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    static const QRegularExpression statusLine(QStringLiteral("^RTSP/\\d\\.\\d (\\d{3})(?: |$)"));
    const QRegularExpressionMatch status
        = statusLine.match(QString::fromLatin1(lines.first().trimmed()));
    if (!status.hasMatch())
        co_return std::nullopt;
    Answer answer{status.captured(1).toInt(), {}};
    for (const QByteArray &line : lines.mid(1)) {
        // Only the first colon separates name from value, so one inside a quoted realm stays in
        // the challenge.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "www-authenticate")
            answer.challenges << line.mid(colon + 1).trimmed();
    }
    co_return answer;
}

/// The parameters of a challenge such as: Digest realm="r", nonce="n", qop="auth".
QHash<QByteArray, QByteArray> challengeParameters(const QByteArray &challenge)
{
    // Matching starts at the space after the scheme, which the "digest " test in authorizationFor
    // guarantees. Names are lower-cased while values keep their case, and a repeated name keeps
    // its last value.
    static const QRegularExpression parameter(
        QStringLiteral("([A-Za-z-]+)\\s*=\\s*(?:\"([^\"]*)\"|([^,\\s]*))"));
    QHash<QByteArray, QByteArray> parameters;
    const QString text = QString::fromLatin1(challenge);
    for (auto it = parameter.globalMatch(text, text.indexOf(QLatin1Char(' '))); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        parameters.insert(match.captured(1).toLower().toLatin1(),
            (match.capturedLength(2) ? match.captured(2) : match.captured(3)).toLatin1());
    }
    return parameters;
}

QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

/// The Authorization value for the first challenge answered here (Digest with MD5, or Basic);
/// empty when there is none.
QByteArray authorizationFor(const QList<QByteArray> &challenges, const QByteArray &target,
    const QByteArray &user, const QByteArray &password)
{
    // Digest is tried over the whole list before Basic, so a usable Digest wins even when Basic
    // comes first.
    for (const QByteArray &challenge : challenges) {
        if (!challenge.toLower().startsWith("digest "))
            continue;
        const QHash<QByteArray, QByteArray> p = challengeParameters(challenge);
        // A missing algorithm means MD5; another one, such as SHA-256, is passed over so that a
        // later challenge can still be used.
        const QByteArray algorithm = p.value("algorithm", "MD5").toUpper();
        if (algorithm != "MD5" || !p.contains("nonce"))
            continue;
        const QByteArray realm = p.value("realm");
        const QByteArray nonce = p.value("nonce");
        const QByteArray ha1 = md5Hex(user + ':' + realm + ':' + password);
        const QByteArray ha2 = md5Hex("DESCRIBE:" + target);
        const bool qop = p.value("qop").split(',').contains("auth");
        const QByteArray cnonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        // With qop, the count and cnonce are part of the hash and must be repeated unchanged in
        // the header below. The count stays at 1 because the nonce serves a single request.
        const QByteArray response = qop
            ? md5Hex(ha1 + ':' + nonce + ":00000001:" + cnonce + ":auth:" + ha2)
            : md5Hex(ha1 + ':' + nonce + ':' + ha2);
        QByteArray value = "Digest username=\"" + user + "\", realm=\"" + realm + "\", nonce=\""
            + nonce + "\", uri=\"" + target + "\", response=\"" + response + '"';
        if (p.contains("opaque"))
            value += ", opaque=\"" + p.value("opaque") + '"';
        if (qop)
            value += ", qop=auth, nc=00000001, cnonce=\"" + cnonce + '"';
        return value;
    }
    for (const QByteArray &challenge : challenges) {
        if (challenge.toLower().startsWith("basic"))
            return "Basic " + (user + ':' + password).toBase64();
    }
    return {};
}

} // namespace

QCoro::Task<std::optional<int>> rtspDescribeStatus(QUrl address)
{
    QString host;
    try {
        host = validHost(address.host());
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    // The range is tested on the int, before the casts to quint16 that would wrap a larger number.
    const int port = address.port(kDefaultPort);
    if (address.scheme() != QLatin1String("rtsp") || port < 1 || port > 65535)
        co_return std::nullopt;
    // Read before setUserInfo clears them, so that the target in the request line carries no
    // login.
    const QByteArray user = address.userName(QUrl::FullyDecoded).toUtf8();
    const QByteArray password = address.password(QUrl::FullyDecoded).toUtf8();
    address.setUserInfo({});
    const QByteArray target = address.toEncoded();
    const std::optional<Answer> first = co_await describe(host, quint16(port), target, {});
    if (!first)
        co_return std::nullopt;
    // A refusal that asks for no login, or one the address does not hold, is final.
    if (first->status != 401 || user.isEmpty() || first->challenges.isEmpty())
        co_return first->status;
    // Empty when no challenge fits, for instance Digest with SHA-256 alone; that ends without a
    // status, not with 401.
    const QByteArray authorization = authorizationFor(first->challenges, target, user, password);
    if (authorization.isEmpty())
        co_return std::nullopt;
    const std::optional<Answer> second
        = co_await describe(host, quint16(port), target, authorization);
    co_return second ? std::optional(second->status) : std::nullopt;
}
