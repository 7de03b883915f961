/*
 * Runs a camera behind an Axis server over two channels: command frames through a shared SocketIO,
 * and server queries, restarts and relays over HTTP. init fills the state the rest depends on, in
 * order: socket, firmware version, server model, relay control. The firmware version decides the
 * address bytes of control frames, while the model decides the relay offset and the suffix of the
 * stream address. Frames are built first, then added to the socket and flushed. Sending without a
 * socket, or a control frame without a firmware version, throws.
 */
#include "model/camera_models/camera_axis.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_state.h"
#include "model/camera_features/axis_relay_control.h"
#include "model/camera_features/on_off_camera.h"
#include "model/camera_features/socket_io.h"
#include "utils/checksum.h"
#include "utils/host_url.h"
#include "utils/task.h"
#include "utils/version.h"
#include "model/user_state.h"

#include <QTcpSocket>

#include <QCoro/QCoroAbstractSocket>

#include <array>
#include <chrono>

namespace {

constexpr std::chrono::seconds kConnectTimeout{5};

// Indexed by the quality position, 0 to 3. Each entry must already carry a query, because
// rtspSuffix is appended to it and begins with an ampersand.
const std::array<QString, 4> kStandardTable{
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF"
                   "&compression=50&fps=12&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF"
                   "&compression=50&fps=25&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF"
                   "&compression=50&fps=12&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF"
                   "&compression=30&fps=25&audio=1"),
};

// Must keep the same length as the standard table: rtspUrl binds one reference to either of them,
// which needs equal array types.
const std::array<QString, 4> kHdTable{
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=CIF"
                   "&compression=30&fps=12&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=4CIF"
                   "&compression=50&fps=12&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=1280x720"
                   "&compression=30&fps=25&audio=1"),
    QStringLiteral("/axis-media/media.amp?videocodec=h264&resolution=1920x1080"
                   "&compression=30&fps=25&audio=1"),
};

const Version &newestTwoByteAddressFirmware()
{
    static const Version version = Version::parse(QStringLiteral("5.02"));
    return version;
}

} // namespace

CameraAxis::CameraAxis(CameraRecord record)
    : Camera(std::move(record))
{
}

CameraAxis::~CameraAxis() = default;

void CameraAxis::setAxisServerFirmwareVersion(std::optional<QString> version)
{
    m_firmwareVersion = std::move(version);
}

void CameraAxis::setAxisServerModel(std::optional<QString> model)
{
    m_serverModel = std::move(model);
}

bool CameraAxis::isOnP7304() const
{
    // An unknown model compares unequal, so the answer is false until the model has been read.
    return m_serverModel == QStringLiteral("P7304");
}

QCoro::Task<> CameraAxis::init(Credentials credentials, CameraState state, UserState user)
{
    co_await initSocket(state.requireIp(), commandPort());
    co_await updateAxisServerFirmwareVersion(state, user);
    // A server's model does not change while the program runs: one read serves every camera of
    // that server, the wall's tiles included.
    if (!m_serverModel)
        co_await updateAxisServerModel(state, user);
    // The ip can be dereferenced here because requireIp at the first step throws without one.
    co_await initAxisRelayControl(*state.ip, std::move(credentials));
    if (auto *onOff = as<OnOffCamera>())
        fireAndForget(onOff->on());
}

QCoro::Task<> CameraAxis::updateAxisServerFirmwareVersion(CameraState state, UserState user)
{
    // Assigned only after the read succeeds: without an ip, or when the read throws, the earlier
    // version stays.
    if (state.ip)
        m_firmwareVersion = co_await fetchAxisServerFirmwareVersion(state, user);
}

QCoro::Task<QString> CameraAxis::fetchAxisServerFirmwareVersion(
    CameraState state, UserState user) const
{
    // The coroutine owns its copies of state and user, and the temporary server object lives until
    // the awaited call ends, so the caller's objects may go meanwhile.
    co_return co_await axisServerOf(*this, state, user).firmwareVersion();
}

QCoro::Task<> CameraAxis::updateAxisServerModel(CameraState state, UserState user)
{
    if (state.ip)
        m_serverModel = co_await fetchAxisServerModel(state, user);
}

QCoro::Task<QString> CameraAxis::fetchAxisServerModel(CameraState state, UserState user) const
{
    co_return co_await axisServerOf(*this, state, user).productNumber();
}

QCoro::Task<> CameraAxis::initAxisRelayControl(QString host, Credentials credentials)
{
    // While the model is unknown isOnP7304 is false and relayOffset would leave the ports
    // unshifted, so the model has to be there first.
    if (!m_serverModel)
        throw OrvantoError(QStringLiteral("Axis server model unknown"));
    m_relayControl
        = std::make_shared<AxisRelayControl>(std::move(host), webPort(), std::move(credentials));
    // Nothing is awaited here; this statement makes the function a coroutine, so the exception
    // above reaches the caller through the task.
    co_return;
}

QCoro::Task<> CameraAxis::restartServer(CameraState state, UserState user) const
{
    // Tested before axisServerOf, which would throw without credentials instead of doing nothing.
    if (user.credentials.hasValue())
        co_await axisServerOf(*this, state, user).restart();
}

QCoro::Task<> CameraAxis::initSocket(QString host, std::int64_t port)
{
    const QUrl target = hostUrl(QStringLiteral("tcp"), host, port);
    auto socket = std::make_unique<QTcpSocket>();
    const bool connected
        = co_await qCoro(socket.get())
              .connectToHost(target.host(), static_cast<quint16>(target.port()),
                  QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol, kConnectTimeout);
    // The second argument marks a time-out: either the socket reports one, or it has not returned
    // to the unconnected state, so the attempt was still under way when the wait ended.
    if (!connected)
        throw TransportError(QStringLiteral("Could not connect to the command socket"),
            socket->error() == QAbstractSocket::SocketTimeoutError
                || socket->state() != QAbstractSocket::UnconnectedState);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Ownership passes to SocketIO only now; on a failure above, the unique pointer deletes the
    // new socket and m_socket is untouched.
    m_socket = std::make_shared<SocketIO>(socket.release());
}

void CameraAxis::setAxisRelayControl(std::shared_ptr<AxisRelayControl> control)
{
    m_relayControl = std::move(control);
}

std::shared_ptr<AxisRelayControl> CameraAxis::requireAxisRelayControl() const
{
    if (!m_relayControl)
        throw OrvantoError(QStringLiteral("Relay control not initialized"));
    return m_relayControl;
}

QList<int> CameraAxis::controlAddress() const
{
    return controlAddress(cameraNumber());
}

QList<int> CameraAxis::controlAddress(std::int64_t number) const
{
    if (!m_firmwareVersion)
        throw OrvantoError(QStringLiteral("Axis server firmware version unknown"));
    // Parsed for every frame, whatever the camera number: a malformed version fails them all.
    const Version firmware = Version::parse(*m_firmwareVersion);
    // Only the low byte is sent: camera 3 gives 03, and 259 would give 03 as well.
    if (number != 1)
        return {static_cast<int>(number & 0xFF)};
    // Strictly newer: 5.02 itself still takes the two-byte address.
    if (firmware > newestTwoByteAddressFirmware())
        return {0xFF};
    return {0xFF, 0xFF};
}

// Puts the address between a fixed start and end: address 03 with command 0x41 gives 01 02 03 41
// 04 03.
QList<int> CameraAxis::controlFrame(const QList<int> &address, int command)
{
    QList<int> frame{0x01, 0x02};
    frame.append(address);
    frame.append({command, 0x04, 0x03});
    return frame;
}

QList<int> CameraAxis::serialFrame(
    int command1, int command2, int data1, int data2, bool trailingZero) const
{
    const QList<int> body{
        static_cast<int>(cameraNumber() & 0xFF), command1, command2, data1, data2};
    QList<int> frame{0xFF};
    frame.append(body);
    // The checksum covers the camera number and the four bytes, not the leading FF or the optional
    // zero after it.
    frame.append(ChecksumService::generate(body));
    if (trailingZero)
        frame.append(0x00);
    return frame;
}

std::shared_ptr<SocketIO> CameraAxis::requireSocket() const
{
    if (!m_socket)
        throw OrvantoError(QStringLiteral("Socket not initialized"));
    return m_socket;
}

QCoro::Task<> CameraAxis::sendControlCommand(int command)
{
    // The local shared pointer keeps this connection alive across the wait and makes the flush act
    // on the socket that got the frame, even if initSocket replaces m_socket meanwhile.
    const auto socket = requireSocket();
    socket->add(controlFrame(controlAddress(), command));
    co_await socket->flush();
}

QCoro::Task<> CameraAxis::sendSerialCommand(QList<int> frame)
{
    const auto socket = requireSocket();
    socket->add(frame);
    co_await socket->flush();
}

int CameraAxis::relayOffset(int relay) const
{
    // Both conditions must hold; then relay 0 becomes port 2 and relay 1 port 3.
    if (is<OnOffCamera>() && isOnP7304())
        return relay + 2;
    return relay;
}

CameraAxis::StreamTable CameraAxis::streamTable() const
{
    return StreamTable::standard;
}

QString CameraAxis::rtspBaseUrl(const CameraState &state, const Credentials &credentials) const
{
    return rtspBase(state, credentials).toString(QUrl::FullyEncoded);
}

QString CameraAxis::rtspSuffix() const
{
    if (!isOnP7304())
        return {};
    return QStringLiteral("&camera=%1").arg(cameraNumber());
}

QString CameraAxis::rtspUrl(
    const CameraState &state, const Credentials &credentials, int position) const
{
    // Position 2 picks 1280x720 from the HD table but 4CIF at 12 fps from the standard one; for
    // camera 3 on a P7304 the address then ends in "&audio=1&camera=3".
    const auto &table = streamTable() == StreamTable::hd ? kHdTable : kStandardTable;
    if (position < 0 || position >= static_cast<int>(table.size()))
        throw OrvantoError(QStringLiteral("Invalid quality position: %1").arg(position));
    return withPathAndQuery(
        rtspBase(state, credentials), table[static_cast<std::size_t>(position)] + rtspSuffix());
}

AxisServerHttp axisServerOf(const Camera &camera, const CameraState &state, const UserState &user)
{
    const Credentials &credentials = user.requireCredentials();
    return AxisServerHttp(state.requireIp(), camera.webPort(), credentials);
}
