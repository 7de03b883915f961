#pragma once

#include "data/store/key_value_store.h"
#include "model/camera/camera.h"
#include "model/camera/camera_state.h"
#include "utils/http_client.h"
#include "model/user_state.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

/// One-shot HTTP requests to a camera's server (Axis video server or Pardex controller). Make one
/// per operation; it holds nothing between calls. Every request has 2-second time-outs and fails
/// with TransportError on no connection, a time-out or a status outside 200 to 299; nothing is
/// retried. A host that is not a valid host name or address is refused (OrvantoError) and nothing
/// is sent.
///
/// The camera, camera state and user state are read when an operation is called, so they may be
/// temporaries; the repository itself may be dropped as soon as the operation has been called.
class CameraRepository
{
public:
    /// Reads the support-site cookie from the process's store.
    CameraRepository();
    explicit CameraRepository(KeyValueStore &store);
    /// Asks with `client` (e.g. one within its owner's scope) in place of the usual one.
    CameraRepository(KeyValueStore &store, HttpClient client);

    /// The Axis server's product number (e.g. "P7304") at the state's ip and the camera's webPort.
    /// Throws "No credentials" when the user state holds none, "No camera address" without ip.
    QCoro::Task<QString> getAxisServerModel(
        const Camera &camera, const CameraState &state, const UserState &user) const;
    /// The Axis server's firmware version text (e.g. "5.02"); fails as getAxisServerModel.
    QCoro::Task<QString> getAxisServerFirmwareVersion(
        const Camera &camera, const CameraState &state, const UserState &user) const;
    /// The server's MAC address, letters and digits only, upper case ("00408CABCDEF"), for
    /// comparison with Camera::mac(). A type "Pardex1" or "Pardex1Rail" asks the Pardex controller.
    /// Throws "No credentials" when the user state holds none.
    QCoro::Task<QString> getMacAddress(
        QString address, std::int64_t port, QString type, const UserState &user) const;
    /// POST of the Axis restart; without user credentials nothing is sent and the result is empty.
    QCoro::Task<std::optional<HttpResponse>> restartAxisServer(
        const Camera &camera, const CameraState &state, const UserState &user) const;
    /// POST "b" to the Pardex controller's webPort with the controllers' login; without user
    /// credentials nothing is sent and the result is empty.
    QCoro::Task<std::optional<HttpResponse>> restartPardexServer(
        const Camera &camera, const CameraState &state, const UserState &user) const;
    /// Completes when the camera's server answers 200 to 299 at its lan address and webPort.
    /// Throws AuthException when no support-site cookie is stored, TransportError otherwise.
    QCoro::Task<> localConnectionCheck(const Camera &camera) const;
    /// The same at the camera's wan address.
    QCoro::Task<> remoteConnectionCheck(const Camera &camera) const;

private:
    KeyValueStore *m_store = nullptr;
    HttpClient m_client = HttpClient::withTimeouts();
};
