#pragma once

#include "model/camera/camera.h"
#include "model/camera/camera_state.h"
#include "model/user_state.h"
#include "protocol/axis_server_http.h"
#include "protocol/credentials.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AxisRelayControl;
class SocketIO;

/// A camera behind an Axis video server: command frames over a TCP socket, VAPIX over HTTP.
class CameraAxis : public Camera
{
public:
    enum class StreamTable { standard, hd };

    explicit CameraAxis(CameraRecord record);
    ~CameraAxis() override;

    const std::optional<QString> &axisServerFirmwareVersion() const { return m_firmwareVersion; }
    void setAxisServerFirmwareVersion(std::optional<QString> version);
    /// The server's product number, such as "P7304".
    const std::optional<QString> &axisServerModel() const { return m_serverModel; }
    void setAxisServerModel(std::optional<QString> model);
    /// Whether the server is a "P7304", which serves several cameras.
    bool isOnP7304() const;

    /// Prepares the camera when its view opens: command socket at the state's ip, firmware
    /// version, server model (unless already known), relay control, then "on" without waiting for
    /// it. Ends at the first failing step; later steps do not run and their fields keep their
    /// values.
    QCoro::Task<> init(Credentials credentials, CameraState state, UserState user);
    /// Reads the firmware version when the state has an ip.
    QCoro::Task<> updateAxisServerFirmwareVersion(CameraState state, UserState user);
    QCoro::Task<QString> fetchAxisServerFirmwareVersion(CameraState state, UserState user) const;
    /// Reads the server model when the state has an ip.
    QCoro::Task<> updateAxisServerModel(CameraState state, UserState user);
    QCoro::Task<QString> fetchAxisServerModel(CameraState state, UserState user) const;
    /// Replaces the relay control with one bound to this host; needs the server model.
    QCoro::Task<> initAxisRelayControl(QString host, Credentials credentials);
    /// Restarts the video server; without user credentials nothing is sent.
    QCoro::Task<> restartServer(CameraState state, UserState user) const;

    /// Connects the command socket (5-second time-out) and replaces the earlier one, which is
    /// closed once it has written what it holds. On failure the earlier socket stays.
    QCoro::Task<> initSocket(QString host, std::int64_t port);
    /// Null until initSocket has connected.
    const std::shared_ptr<SocketIO> &socket() const { return m_socket; }

    /// Null until the relay control is created.
    const std::shared_ptr<AxisRelayControl> &axisRelayControl() const { return m_relayControl; }
    void setAxisRelayControl(std::shared_ptr<AxisRelayControl> control);
    /// Throws when the relay control has not been created.
    std::shared_ptr<AxisRelayControl> requireAxisRelayControl() const;

    /// Address bytes of control frames: 0xFF for camera 1 on firmware above 5.02, 0xFF 0xFF for
    /// camera 1 on older firmware, else the camera number. Throws when the firmware version is
    /// absent (OrvantoError) or malformed (FormatError).
    QList<int> controlAddress() const;
    /// The same rule for another camera number on this server.
    QList<int> controlAddress(std::int64_t cameraNumber) const;
    static QList<int> controlFrame(const QList<int> &address, int command);
    /// FF, camera number, the four bytes, their checksum, and a 0x00 when asked.
    QList<int> serialFrame(
        int command1, int command2, int data1, int data2, bool trailingZero) const;
    /// Throws "Socket not initialized" while there is none.
    std::shared_ptr<SocketIO> requireSocket() const;
    /// One control frame with this command byte, then a flush.
    QCoro::Task<> sendControlCommand(int command);
    /// One serial frame, then a flush.
    QCoro::Task<> sendSerialCommand(QList<int> frame);

    virtual StreamTable streamTable() const;
    /// "rtsp://" login ":" password "@" ip ":" rtspPort, user information percent-encoded.
    QString rtspBaseUrl(const CameraState &state, const Credentials &credentials) const;
    /// "&camera=" and the camera number on a "P7304" server, else empty.
    QString rtspSuffix() const;
    QString rtspUrl(
        const CameraState &state, const Credentials &credentials, int position) const override;

    /// On a "P7304" server that also powers the cameras, the first two ports are taken, so the
    /// relays start at port 2.
    int relayOffset(int relay) const override;

protected:
    template<typename Feature, typename... Args> void addFeature(Args &&...args)
    {
        addFeatureObject(std::make_unique<Feature>(*this, std::forward<Args>(args)...));
    }

private:
    std::optional<QString> m_firmwareVersion;
    std::optional<QString> m_serverModel;
    std::shared_ptr<SocketIO> m_socket;
    std::shared_ptr<AxisRelayControl> m_relayControl;
};

/// The Axis server of a camera at the state's ip and the camera's webPort, asked with the user's
/// login. Throws OrvantoError "No credentials" when the user state holds none, then "No camera
/// address" without ip.
AxisServerHttp axisServerOf(const Camera &camera, const CameraState &state, const UserState &user);
