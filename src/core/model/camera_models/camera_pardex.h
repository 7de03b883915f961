#pragma once

#include "model/camera/camera.h"

#include "model/camera/camera_state.h"
#include "model/user_state.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class PardexControl;

/// A camera behind a Pardex controller, which takes every command as an HTTP request.
class CameraPardex : public Camera
{
public:
    explicit CameraPardex(CameraRecord record);
    ~CameraPardex() override;

    /// Creates the controller client for the state's ip (which must be present); sends nothing.
    void init(const CameraState &state);
    void initHttp(QString host, std::int64_t port);
    /// POST "b" to the controller's webPort; without user credentials nothing is sent.
    QCoro::Task<> restartServer(CameraState state, UserState user) const;
    /// Null until init.
    const std::shared_ptr<PardexControl> &pardexControl() const { return m_pardexControl; }
    /// Throws when init has not created it.
    std::shared_ptr<PardexControl> requirePardexControl() const;

    /// "rtsp://" with the Pardex controllers' login from the settings, the state's ip and rtspPort.
    QString rtspBaseUrl(const CameraState &state) const;
    /// The customer's credentials play no part: the controller has its own login.
    QString rtspUrl(
        const CameraState &state, const Credentials &credentials, int position) const override;

protected:
    template<typename Feature, typename... Args> void addFeature(Args &&...args)
    {
        addFeatureObject(std::make_unique<Feature>(*this, std::forward<Args>(args)...));
    }

private:
    std::shared_ptr<PardexControl> m_pardexControl;
};
