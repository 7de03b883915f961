#include "model/camera_features/socket_io.h"
#include "logging.h"

#include "exceptions/orvanto_error.h"
#include "utils/backoff.h"

#include <QPointer>
#include <QTcpSocket>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <iterator>

using namespace std::chrono_literals;

namespace {
constexpr auto kRetryDelay = 100ms;
// A flush that sees no progress for this long has failed (a peer that stopped reading).
constexpr auto kStallTimeout = 5s;
// A replaced connection gets this long to deliver what it still holds.
constexpr int kCloseGraceMs = 5000;
constexpr auto kConnectTimeout = 5s;

/// One wait of a flush for progress. QCoro resumes a signal wait through one queued call per
/// emission, so a second emission before the first call ran would reach a wait already over: this
/// object passes on the first emission only, and its end drops the calls still queued for it. The
/// connection's end counts as progress, so that a flush on a replaced connection ends.
class ProgressWait : public QObject
{
    Q_OBJECT

public:
    explicit ProgressWait(SocketIO *socket)
    {
        connect(socket, &SocketIO::progressed, this, &ProgressWait::passOnce);
        connect(socket, &QObject::destroyed, this, &ProgressWait::passOnce);
    }

Q_SIGNALS:
    void progressed();

private:
    void passOnce()
    {
        if (m_passed)
            return;
        m_passed = true;
        Q_EMIT progressed();
    }

    bool m_passed = false;
};

} // namespace

SocketIO::SocketIO(QTcpSocket *socket)
    : m_socket(socket)
    , m_host(socket->peerName().isEmpty() ? socket->peerAddress().toString() : socket->peerName())
    , m_port(socket->peerPort())
{
    m_socket->setParent(nullptr);
    watch(m_socket);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryDelay);
    connect(&m_retryTimer, &QTimer::timeout, this, &SocketIO::retryPending);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &SocketIO::reconnect);
}

void SocketIO::watch(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::bytesWritten, this, &SocketIO::progressed);
    connect(socket, &QTcpSocket::stateChanged, this, &SocketIO::progressed);
    connect(socket, &QTcpSocket::errorOccurred, this, &SocketIO::progressed);
    connect(socket, &QTcpSocket::disconnected, this, &SocketIO::onDropped);
    // Opened for reading only so that a closed connection is noticed; what the server says is
    // dropped.
    connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->readAll(); });
}

void SocketIO::onDropped()
{
    if (m_reconnectTimer.isActive() || m_port == 0)
        return;
    const int delay = reconnectDelayMs(m_reconnects);
    ++m_reconnects;
    qCInfo(lcSocketIO) << "Command connection to" << m_host << "closed; opening it again in"
                       << delay << "ms";
    m_reconnectTimer.start(delay);
}

void SocketIO::reconnect()
{
    // Ours until it connects, so that it goes with us if we go first.
    auto *socket = new QTcpSocket(this);
    const auto failed = [this, socket] {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
        onDropped();
    };
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        disconnect(socket, nullptr, this, nullptr);
        socket->setParent(nullptr);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket->deleteLater();
        m_socket = socket;
        watch(m_socket);
        m_reconnects = 0;
        qCInfo(lcSocketIO) << "Command connection to" << m_host << "open again";
        Q_EMIT progressed();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, failed);
    // A host that swallows the connection attempt would otherwise hold it for minutes.
    QTimer::singleShot(kConnectTimeout, socket, [socket, failed] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            failed();
    });
    socket->connectToHost(m_host, m_port);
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
    if (!isConnected() || m_socket->write(bytes) != bytes.size())
        return false;
    // Out now rather than at the event loop's next turn, which a playing video may delay: the
    // held controls' cadence is what the camera sees.
    m_socket->flush();
    return true;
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
    const QPointer<SocketIO> self(this);
    while (!m_pending.empty() || m_socket->bytesToWrite() > 0) {
        if (!isConnected())
            throw TransportError(QStringLiteral("Command socket not connected"));
        ProgressWait wait(this);
        const auto moved = co_await qCoro(&wait, &ProgressWait::progressed, kStallTimeout);
        if (!self)
            throw TransportError(QStringLiteral("Command socket not connected"));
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
    const QPointer<SocketIO> self(this);
    co_await QCoro::sleepFor(kRetryDelay);
    if (!self)
        throw TransportError(QStringLiteral("Command socket not connected"));
    co_await flushOnce();
}

#include "socket_io.moc"
