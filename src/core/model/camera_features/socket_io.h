#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <deque>

class QTcpSocket;

/// The write-only command connection to an Axis video server. Frames leave in the order they were
/// handed over: a frame the socket refuses is retried once after 100 ms, and frames handed over
/// meanwhile wait behind it instead of overtaking it. A connection the server drops (a restart,
/// say) is opened again after 1, 2, 4, 8, then every 15 seconds; frames handed over while it is
/// down fail as they would on any closed connection.
class SocketIO : public QObject
{
    Q_OBJECT
public:
    /// Takes ownership of a connected socket.
    explicit SocketIO(QTcpSocket *socket);
    /// Ends the connection once every byte handed over is written (or after a few seconds).
    ~SocketIO() override;

    /// Hands the bytes (each written as its low eight bits) to the connection; never fails.
    void add(const QList<int> &bytes);
    /// Completes when everything handed over so far is written; a failure is retried once after
    /// 100 ms, and a second failure is thrown (TransportError).
    QCoro::Task<> flush();

    bool isConnected() const;

Q_SIGNALS:
    /// Bytes were written, the connection changed or the retry queue moved.
    void progressed();

private:
    struct Pending
    {
        QByteArray bytes;
        bool attempted = false;
    };

    bool write(const QByteArray &bytes);
    void retryPending();
    QCoro::Task<> flushOnce();
    void watch(QTcpSocket *socket);
    void onDropped();
    void reconnect();

    QTcpSocket *m_socket;
    std::deque<Pending> m_pending;
    QTimer m_retryTimer;
    QString m_host;
    quint16 m_port = 0;
    QTimer m_reconnectTimer;
    int m_reconnects = 0;
};
