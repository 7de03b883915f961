#include "data/camera_repository/camera_repository.h"

#include "data/signin_repository/sign_repository.h"
#include "exceptions/orvanto_error.h"
#include "settings/settings.h"
#include "utils/host_url.h"
#include "utils/reply_value.h"

namespace {

using Headers = HttpClient::Headers;

QUrl endpoint(
    const QString &host, std::int64_t port, const QString &path, const QString &query = {})
{
    QUrl url = hostUrl(QStringLiteral("http"), host, port);
    url.setPath(path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    return url;
}

/// The user's camera-server login; throws "No credentials" when the user state holds none.
Credentials requireCredentials(const UserState &user)
{
    const Credentials *credentials = user.credentials.valueOrNull();
    if (!credentials)
        throw OrvantoError(QStringLiteral("No credentials"));
    return *credentials;
}

QString requireIp(const CameraState &state)
{
    if (!state.ip)
        throw OrvantoError(QStringLiteral("No camera address"));
    return *state.ip;
}

Headers authorization(const Credentials &credentials)
{
    Headers headers;
    headers.emplace_back("Authorization", credentials.toAuthorizationHeader().toUtf8());
    return headers;
}

QUrl axisParameterUrl(const Camera &camera, const CameraState &state, const QString &group)
{
    return endpoint(requireIp(state), camera.webPort(), QStringLiteral("/axis-cgi/param.cgi"),
        QStringLiteral("action=list&group=") + group);
}

Headers pardexAuthentication()
{
    // The controller's own header name, not "Authorization".
    Headers headers;
    headers.emplace_back("Authenticate",
        Settings::current().pardexControllerCredentials.toAuthorizationHeader().toUtf8());
    return headers;
}

QCoro::Task<> connectionCheck(HttpClient client, KeyValueStore *store, QUrl url)
{
    KeyValueStore &cookies = store ? *store : KeyValueStore::instance();
    const QString cookie = co_await getAuthCookie(cookies);
    Headers headers;
    headers.emplace_back("Cookie", cookie.toUtf8());
    co_await client.get(std::move(url), std::move(headers));
}

} // namespace

CameraRepository::CameraRepository() = default;

CameraRepository::CameraRepository(KeyValueStore &store)
    : m_store(&store)
{
}

// Every operation reads its arguments and members before its first wait: the caller's
// temporaries and the repository may be gone by the time it resumes.

QCoro::Task<QString> CameraRepository::getAxisServerModel(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    const HttpClient client = m_client;
    const Credentials credentials = requireCredentials(user);
    const QUrl url = axisParameterUrl(camera, state, QStringLiteral("root.Brand.ProdNbr"));
    const HttpResponse reply = co_await client.get(url, authorization(credentials));
    co_return replyValue(reply.body);
}

QCoro::Task<QString> CameraRepository::getAxisServerFirmwareVersion(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    const HttpClient client = m_client;
    const Credentials credentials = requireCredentials(user);
    const QUrl url = axisParameterUrl(camera, state, QStringLiteral("Properties.Firmware.Version"));
    const HttpResponse reply = co_await client.get(url, authorization(credentials));
    co_return replyValue(reply.body);
}

QCoro::Task<QString> CameraRepository::getMacAddress(
    QString address, std::int64_t port, QString type, const UserState &user) const
{
    const HttpClient client = m_client;
    const Credentials credentials = requireCredentials(user);
    // The Pardex query takes the customer's login too, in the standard header.
    const bool pardex = type == QStringLiteral("Pardex1") || type == QStringLiteral("Pardex1Rail");
    const QUrl url = pardex
        ? endpoint(address, port, QStringLiteral("/act/p"), QStringLiteral("g&NETWORK.MacAddr"))
        : endpoint(address, port, QStringLiteral("/axis-cgi/param.cgi"),
            QStringLiteral("action=list&group=Network.eth0.MACAddress"));
    const HttpResponse reply = co_await client.get(url, authorization(credentials));
    co_return macAddressValue(reply.body);
}

QCoro::Task<std::optional<HttpResponse>> CameraRepository::restartAxisServer(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    if (!user.credentials.hasValue())
        co_return std::nullopt;
    const HttpClient client = m_client;
    const Headers headers = authorization(user.credentials.value());
    const QUrl url = endpoint(
        requireIp(state), camera.webPort(), QStringLiteral("/axis-cgi/admin/restart.cgi"));
    co_return co_await client.post(url, {}, QByteArray("application/json"), headers);
}

QCoro::Task<std::optional<HttpResponse>> CameraRepository::restartPardexServer(
    const Camera &camera, const CameraState &state, const UserState &user) const
{
    // Only the presence of the user's login matters: the controller takes its own.
    if (!user.credentials.hasValue())
        co_return std::nullopt;
    const HttpClient client = m_client;
    const QUrl url = endpoint(requireIp(state), camera.webPort(), QStringLiteral("/act/p"));
    co_return co_await client.post(
        url, QByteArray("b"), QByteArray("application/json"), pardexAuthentication());
}

QCoro::Task<> CameraRepository::localConnectionCheck(const Camera &camera) const
{
    co_await connectionCheck(m_client, m_store, endpoint(camera.lan(), camera.webPort(), {}));
}

QCoro::Task<> CameraRepository::remoteConnectionCheck(const Camera &camera) const
{
    co_await connectionCheck(m_client, m_store, endpoint(camera.wan(), camera.webPort(), {}));
}
