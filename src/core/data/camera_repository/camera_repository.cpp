/*
 * Sends one-shot requests to a camera's server by building a short-lived Axis or Pardex helper for
 * each call and awaiting its answer. The login comes from the user state, while the two connection
 * checks send the support-site cookie instead and share one helper coroutine. The repository keeps
 * just a store pointer and an HTTP client, so calls do not depend on one another.
 */
#include "data/camera_repository/camera_repository.h"

#include "data/signin_repository/sign_repository.h"
#include "model/camera_features/pardex_control.h"
#include "model/camera_models/camera_axis.h"
#include "protocol/axis_server_http.h"
#include "protocol/pardex_server_http.h"
#include "utils/host_url.h"

namespace {

// Takes the client and URL by value, so they live in the coroutine's frame and outlast the
// repository and the camera.
QCoro::Task<> connectionCheck(HttpClient client, KeyValueStore *store, QUrl url)
{
    // A null pointer, left by the default constructor, selects the process-wide store.
    KeyValueStore &cookies = store ? *store : KeyValueStore::instance();
    // Read first: when this throws for want of a cookie, no request goes out.
    const QString cookie = co_await getAuthCookie(cookies);
    HttpClient::Headers headers;
    headers.emplace_back("Cookie", cookie.toUtf8());
    co_await client.get(std::move(url), std::move(headers));
}

} // namespace

CameraRepository::CameraRepository() = default;

CameraRepository::CameraRepository(KeyValueStore &store)
    : m_store(&store)
{
}

CameraRepository::CameraRepository(KeyValueStore &store, HttpClient client)
    : m_store(&store)
    , m_client(std::move(client))
{
}

// Every operation reads its arguments and members before its first wait: the caller's
// temporaries and the repository may be gone by the time it resumes.

QCoro::Task<QString> CameraRepository::getAxisServerModel(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    // The temporary server object lives to the end of the full expression, so it outlasts the
    // awaited request.
    co_return co_await axisServerOf(camera, state, user).productNumber();
}

QCoro::Task<QString> CameraRepository::getAxisServerFirmwareVersion(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    co_return co_await axisServerOf(camera, state, user).firmwareVersion();
}

QCoro::Task<QString> CameraRepository::getMacAddress(
    QString address, std::int64_t port, QString type, const UserState &user) const
{
    // Required before the type is looked at, so a missing login fails for both kinds of server.
    const Credentials credentials = user.requireCredentials();
    // The Pardex query takes the customer's login too, in the standard header.
    if (type == QStringLiteral("Pardex1") || type == QStringLiteral("Pardex1Rail"))
        co_return co_await PardexServerHttp(address, port, m_client).macAddress(credentials);
    co_return co_await AxisServerHttp(address, port, credentials, m_client).macAddress();
}

QCoro::Task<std::optional<HttpResponse>> CameraRepository::restartAxisServer(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    // Checked ahead of axisServerOf, so a missing login gives an empty result, not an exception.
    if (!user.credentials.hasValue())
        co_return std::nullopt;
    co_return co_await axisServerOf(camera, state, user).restart();
}

QCoro::Task<std::optional<HttpResponse>> CameraRepository::restartPardexServer(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    // Only the presence of the user's login matters: the controller takes its own.
    if (!user.credentials.hasValue())
        co_return std::nullopt;
    co_return co_await PardexControl(state.requireIp(), camera.webPort()).restart();
}

QCoro::Task<> CameraRepository::localConnectionCheck(const Camera &camera) const
{
    // The camera is read here, while the URL is built, and not after the wait.
    co_await connectionCheck(m_client, m_store, httpUrl(camera.lan(), camera.webPort(), {}));
}

QCoro::Task<> CameraRepository::remoteConnectionCheck(const Camera &camera) const
{
    co_await connectionCheck(m_client, m_store, httpUrl(camera.wan(), camera.webPort(), {}));
}
