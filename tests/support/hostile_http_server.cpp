/*
 * Plays a scripted HTTP peer from Qt signals alone, so it needs a running event loop. Each
 * accepted socket gets a Peer, and readFrom() gathers its request head, then copies the answer and
 * filler settings into that Peer. writeMore(), called again on every bytesWritten, feeds the
 * filler and finally closes. listen() must come before url(), which reads the port from the server
 * that listen() creates.
 */
#include "hostile_http_server.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

struct HostileHttpServer::Peer
{
    // The socket deletes itself on disconnect while its Peer lives until the server is destroyed,
    // so this turns null and late callbacks must test it.
    QPointer<QTcpSocket> socket;
    QByteArray head;
    bool answering = false;
    QByteArray answer;
    qsizetype answerWritten = 0;
    qint64 fillerLeft = 0;
    QTimer *drip = nullptr;
};

HostileHttpServer::HostileHttpServer(QHostAddress address)
    : m_address(std::move(address))
{
}

HostileHttpServer::~HostileHttpServer()
{
    // Only the Peers are freed here: the sockets are children of m_server, itself a child of this
    // object.
    qDeleteAll(m_peers);
}

bool HostileHttpServer::listen(quint16 port)
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &HostileHttpServer::accept);
    return m_server->listen(m_address, port);
}

QUrl HostileHttpServer::url(const QString &path) const
{
    QUrl result;
    result.setScheme(QStringLiteral("http"));
    result.setHost(m_address.toString());
    result.setPort(m_server->serverPort());
    result.setPath(path);
    return result;
}

QByteArray HostileHttpServer::answer(
    int status, const QByteArray &body, const QList<QByteArray> &headers, bool withLength)
{
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    for (const QByteArray &header : headers)
        raw += header + "\r\n";
    if (withLength)
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return raw + "\r\n" + body;
}

QByteArray HostileHttpServer::redirect(int status, const QUrl &location)
{
    return answer(status, {}, {"Location: " + location.toEncoded()});
}

void HostileHttpServer::accept()
{
    // One newConnection signal can stand for several waiting sockets, hence the loop.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_connections;
        auto *peer = new Peer;
        peer->socket = socket;
        m_peers.append(peer);
        connect(socket, &QTcpSocket::readyRead, this, [this, peer] { readFrom(peer); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, peer] { writeMore(peer); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HostileHttpServer::readFrom(Peer *peer)
{
    const QByteArray bytes = peer->socket->readAll();
    m_received += bytes;
    if (peer->answering)
        return;
    peer->head += bytes;
    if (!peer->head.contains("\r\n\r\n"))
        return;
    ++m_requests;
    peer->answering = true;
    // A copy, so a later setAnswer() affects only requests not yet answered.
    peer->answer = m_answer;
    peer->fillerLeft = m_filler;
    if (m_drip.count() > 0) {
        const qsizetype blank = peer->answer.indexOf("\r\n\r\n");
        // For the default answer the blank line is at 38, so 42 of the 44 bytes go at once, two
        // ticks send "ok" and the third moves on to writeMore(). Without a blank line the whole
        // answer drips.
        peer->answerWritten = blank < 0 ? 0 : blank + 4;
        peer->socket->write(peer->answer.left(peer->answerWritten));
        peer->drip = new QTimer(peer->socket);
        connect(peer->drip, &QTimer::timeout, this, [this, peer] {
            if (!peer->socket)
                return;
            if (peer->answerWritten < peer->answer.size()) {
                peer->socket->write(peer->answer.mid(peer->answerWritten, 1));
                ++peer->answerWritten;
            } else {
                peer->drip->stop();
                writeMore(peer);
            }
        });
        peer->drip->start(m_drip);
        return;
    }
    peer->socket->write(peer->answer);
    peer->answerWritten = peer->answer.size();
    writeMore(peer);
}

void HostileHttpServer::writeMore(Peer *peer)
{
    // bytesWritten also fires while the answer is dripping; the length test holds back filler and
    // closing until its last byte is written.
    if (!peer->socket || !peer->answering || peer->answerWritten < peer->answer.size())
        return;
    // Only a little ahead of the reader: a huge body must cost the server nothing either.
    constexpr qint64 kChunk = 64 * 1024;
    if (peer->fillerLeft > 0) {
        if (peer->socket->bytesToWrite() > kChunk)
            return;
        // 100000 filler bytes go as 65536, then 34464; the bytesWritten after that reaches the
        // close below.
        const qint64 size = std::min(kChunk, peer->fillerLeft);
        peer->socket->write(QByteArray(size, 'x'));
        peer->fillerLeft -= size;
        m_fillerWritten += size;
        return;
    }
    if (m_close)
        peer->socket->disconnectFromHost();
}
