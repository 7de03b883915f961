/*
 * Builds and copies CameraState values: fromCamera starts one with defaults, and copyWith derives
 * the next without touching the old one, both sharing the same Camera.
 */
#include "model/camera/camera_state.h"

#include "exceptions/orvanto_error.h"

CameraState CameraState::fromCamera(std::shared_ptr<Camera> camera)
{
    CameraState state;
    state.camera = std::move(camera);
    return state;
}

CameraState CameraState::copyWith(const Changes &changes) const
{
    CameraState state = *this;
    // The target is optional too, so an absent ip means no change and copyWith cannot clear an
    // address.
    if (changes.ip)
        state.ip = changes.ip;
    if (changes.isFullScreen)
        state.isFullScreen = *changes.isFullScreen;
    if (changes.isMuted)
        state.isMuted = *changes.isMuted;
    if (changes.localConnection)
        state.localConnection = *changes.localConnection;
    if (changes.localVerified)
        state.localVerified = *changes.localVerified;
    // The array is replaced whole: to change one relay, pass the other three entries as they were.
    if (changes.relays)
        state.relays = *changes.relays;
    if (changes.remoteConnection)
        state.remoteConnection = *changes.remoteConnection;
    if (changes.videoQuality)
        state.videoQuality = *changes.videoQuality;
    return state;
}

// The reference points into this state, so it must not outlive it.
const QString &CameraState::requireIp() const
{
    if (!ip)
        throw OrvantoError(QStringLiteral("No camera address"));
    return *ip;
}
