#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUrl>

#include <chrono>

class QTcpServer;
class QTcpSocket;

/// A loopback HTTP peer that misbehaves on purpose: once a connection's first request head has
/// arrived it writes the raw answer the test chose at that moment (all at once, or its head at
/// once and its body a byte at a time), then filler bytes if asked, and records every connection
/// and every byte it received. One request per connection: answers that let the client reuse the
/// connection should say "Connection: close".
class HostileHttpServer : public QObject
{
public:
    explicit HostileHttpServer(QHostAddress address = QHostAddress::LocalHost);
    ~HostileHttpServer() override;

    /// On an ephemeral port unless `port` is given.
    bool listen(quint16 port = 0);
    QUrl url(const QString &path = QStringLiteral("/")) const;

    /// The bytes written in answer to every request.
    void setAnswer(QByteArray raw) { m_answer = std::move(raw); }
    /// `bytes` filler bytes written after the answer, as fast as the client reads them.
    void setFiller(qint64 bytes) { m_filler = bytes; }
    /// Writes the answer's body (what follows its blank line) one byte every `interval`.
    void setDrip(std::chrono::milliseconds interval) { m_drip = interval; }
    /// Closes the connection once everything is written.
    void setCloseAfterAnswer(bool close) { m_close = close; }

    int connections() const { return m_connections; }
    /// Request heads received in full.
    int requests() const { return m_requests; }
    /// Every byte received, over all connections.
    const QByteArray &received() const { return m_received; }
    /// The filler bytes actually written, over all connections.
    qint64 fillerWritten() const { return m_fillerWritten; }

    /// A head with that status line, headers and a Content-Length for `body`, then `body`.
    static QByteArray answer(int status, const QByteArray &body = {},
        const QList<QByteArray> &headers = {}, bool withLength = true);
    static QByteArray redirect(int status, const QUrl &location);

private:
    struct Peer;

    void accept();
    void readFrom(Peer *peer);
    void writeMore(Peer *peer);

    QHostAddress m_address;
    QTcpServer *m_server = nullptr;
    QList<Peer *> m_peers;
    QByteArray m_answer = answer(200, "ok");
    qint64 m_filler = 0;
    std::chrono::milliseconds m_drip{0};
    bool m_close = false;
    int m_connections = 0;
    int m_requests = 0;
    QByteArray m_received;
    qint64 m_fillerWritten = 0;
};
