/*
 * Holds a camera's record and the features it owns, and gives model classes two steps for a stream
 * address: rtspBase() sets login, host and port, then withPathAndQuery() adds the path and returns
 * the text.
 */
#include "model/camera/camera.h"

#include "exceptions/orvanto_error.h"
#include "model/camera/camera_state.h"
#include "protocol/credentials.h"
#include "utils/host_url.h"

Camera::Camera(CameraRecord record)
    : m_record(std::move(record))
{
}

Camera::~Camera() = default;

nlohmann::ordered_json Camera::toJson() const
{
    return m_record.toJson();
}

QString Camera::toString() const
{
    return m_record.toString();
}

CameraRecord Camera::fromJson(const nlohmann::ordered_json &json)
{
    return CameraRecord::fromJson(json);
}

QString Camera::rtspUrl(const CameraState &, const Credentials &, int) const
{
    throw OrvantoError(QStringLiteral("rtspUrl not implemented"));
}

// Order matters: as() searches from the back, so a later feature hides an earlier one with the
// same capability.
void Camera::addFeatureObject(std::unique_ptr<CameraFeature> feature)
{
    m_features.push_back(std::move(feature));
}

QUrl Camera::rtspBase(const CameraState &state, const Credentials &credentials) const
{
    QUrl url = hostUrl(QStringLiteral("rtsp"), state.requireIp(), rtspPort());
    // FFmpeg decodes the user information; a raw "@", ":" or "/" would break the address.
    url.setUserName(
        QString::fromLatin1(QUrl::toPercentEncoding(credentials.login)), QUrl::StrictMode);
    // StrictMode takes the text as already encoded: "p@ss" goes in as "p%40ss".
    url.setPassword(
        QString::fromLatin1(QUrl::toPercentEncoding(credentials.password)), QUrl::StrictMode);
    return url;
}

QString Camera::withPathAndQuery(QUrl address, const QString &pathAndQuery)
{
    // "/a.amp?x=1&y=2" splits at 6 into "/a.amp" and "x=1&y=2"; without a "?", left(-1) keeps the
    // whole text.
    const qsizetype question = pathAndQuery.indexOf(QLatin1Char('?'));
    address.setPath(pathAndQuery.left(question), QUrl::StrictMode);
    if (question >= 0)
        address.setQuery(pathAndQuery.mid(question + 1), QUrl::StrictMode);
    return address.toString(QUrl::FullyEncoded);
}
