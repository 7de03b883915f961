#pragma once

#include "model/camera/camera_record.h"
#include "model/camera_features/camera_feature.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <type_traits>
#include <vector>

struct CameraState;
struct Credentials;

/// One configured camera. Model classes extend it and compose their capabilities from features;
/// a base-class object alone is never handed to the screens.
class Camera
{
public:
    explicit Camera(CameraRecord record);
    virtual ~Camera();
    Q_DISABLE_COPY_MOVE(Camera)

    const CameraRecord &record() const { return m_record; }
    const QString &title() const { return m_record.title; }
    const QString &type() const { return m_record.type; }
    const QString &link() const { return m_record.link; }
    const QString &lan() const { return m_record.lan; }
    const QString &wan() const { return m_record.wan; }
    const QString &mac() const { return m_record.mac; }
    std::int64_t webPort() const { return m_record.webPort; }
    std::int64_t commandPort() const { return m_record.commandPort; }
    std::int64_t rtspPort() const { return m_record.rtspPort; }
    std::int64_t cameraNumber() const { return m_record.cameraNumber; }
    const QString &relayType() const { return m_record.relayType; }

    nlohmann::ordered_json toJson() const;
    QString toString() const;
    static CameraRecord fromJson(const nlohmann::ordered_json &json);

    /// The camera as T: a camera class it belongs to, or the capability T of its latest feature
    /// that provides it. Null when it has neither.
    template<typename T> T *as();
    template<typename T> const T *as() const { return const_cast<Camera *>(this)->as<T>(); }
    template<typename T> bool is() const { return as<T>() != nullptr; }

    /// RTSP address of the stream at a quality position (0 to 3). The address holds the password:
    /// log it only through maskUrlPasswords.
    virtual QString rtspUrl(
        const CameraState &state, const Credentials &credentials, int position) const;

    /// The server port of a relay: the relay itself, unless the camera's server takes ports
    /// before the relays.
    virtual int relayOffset(int relay) const { return relay; }

protected:
    void addFeatureObject(std::unique_ptr<CameraFeature> feature);

    /// "rtsp://" user ":" password "@" the state's ip ":" rtspPort, the user information
    /// percent-encoded. Throws when ip is absent or not a host name or address.
    QUrl rtspBase(const CameraState &state, const Credentials &credentials) const;
    /// The address with a path and query such as "/ch1-s1" or "/a.amp?x=1&y=2" appended.
    static QString withPathAndQuery(QUrl address, const QString &pathAndQuery);

private:
    CameraRecord m_record;
    std::vector<std::unique_ptr<CameraFeature>> m_features;
};

template<typename T> T *Camera::as()
{
    if constexpr (std::is_base_of_v<Camera, T>) {
        return dynamic_cast<T *>(this);
    } else {
        static_assert(std::is_base_of_v<CameraFeature, T>, "not a camera class nor a capability");
        // Later features win.
        for (auto it = m_features.rbegin(); it != m_features.rend(); ++it) {
            if (auto *capability = dynamic_cast<T *>(it->get()))
                return capability;
        }
        return nullptr;
    }
}
