#include "model/camera_features/socket_io.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"

#include <QTcpSocket>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {
constexpr auto kRetryDelay = 100ms;
// A flush that sees no progress for this long has failed (a peer that stopped reading).
constexpr auto kStallTimeout = 5s;
// A replaced connection gets this long to deliver what it still holds.
constexpr int kCloseGraceMs = 5000;
} // namespace

SocketIO::SocketIO(QTcpSocket *socket)
    : m_socket(socket)
{
    m_socket->setParent(nullptr);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SocketIO::progressed);
    connect(m_socket, &QTcpSocket::stateChanged, this, &SocketIO::progressed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SocketIO::progressed);
    // Opened for reading only so that a closed connection is noticed; what the server says is
    // dropped.
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_socket->readAll(); });
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryDelay);
    connect(&m_retryTimer, &QTimer::timeout, this, &SocketIO::retryPending);
}

SocketIO::~SocketIO()
{
    // The socket outlives us until what it holds is written; it never reads.
    QTcpSocket *socket = m_socket;
    disconnect(socket, nullptr, this, nullptr);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
}

bool SocketIO::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool SocketIO::write(const QByteArray &bytes)
{
    return isConnected() && m_socket->write(bytes) == bytes.size();
}

void SocketIO::add(const QList<int> &bytes)
{
    QByteArray frame;
    frame.reserve(bytes.size());
    for (const int byte : bytes)
        frame.append(static_cast<char>(byte & 0xFF));

    // Behind a frame waiting for its retry: wait too, so nothing overtakes it.
    if (!m_pending.empty()) {
        m_pending.push_back({frame, false});
        return;
    }
    if (!write(frame)) {
        m_pending.push_back({frame, true});
        m_retryTimer.start();
    }
}

void SocketIO::retryPending()
{
    while (!m_pending.empty()) {
        Pending &head = m_pending.front();
        if (write(head.bytes)) {
            m_pending.pop_front();
            continue;
        }
        if (head.attempted) {
            qCWarning(lcSocketIO) << "Command frame dropped after its retry:"
                                  << head.bytes.toHex(' ');
            m_pending.pop_front();
            continue;
        }
        // It waited behind another frame: this was its first attempt.
        head.attempted = true;
        m_retryTimer.start();
        break;
    }
    Q_EMIT progressed();
}

QCoro::Task<> SocketIO::flushOnce()
{
    while (!m_pending.empty() || m_socket->bytesToWrite() > 0) {
        if (!isConnected())
            throw TransportError(QStringLiteral("Command socket not connected"));
        const auto moved = co_await qCoro(this, &SocketIO::progressed, kStallTimeout);
        if (!moved)
            throw TransportError(QStringLiteral("Command socket write timed out"), true);
    }
    if (!isConnected())
        throw TransportError(QStringLiteral("Command socket not connected"));
}

QCoro::Task<> SocketIO::flush()
{
    try {
        co_await flushOnce();
        co_return;
    } catch (const TransportError &error) {
        qCDebug(lcSocketIO) << "Flush failed, retrying:" << error.message();
    }
    co_await QCoro::sleepFor(kRetryDelay);
    co_await flushOnce();
}
