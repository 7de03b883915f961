#pragma once

#include "model/camera/camera.h"
#include "model/load_state.h"
#include "model/video_quality.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

/// The per-camera state the screens show: reachability, the address in use, relays, and the
/// viewer's settings. Immutable; compared by identity only.
struct CameraState
{
    /// The fields copyWith may replace; an absent one keeps its old value.
    struct Changes
    {
        std::optional<QString> ip = std::nullopt;
        std::optional<bool> isFullScreen = std::nullopt;
        std::optional<bool> isMuted = std::nullopt;
        std::optional<LoadState<bool>> localConnection = std::nullopt;
        std::optional<bool> localVerified = std::nullopt;
        std::optional<std::array<std::optional<bool>, 4>> relays = std::nullopt;
        std::optional<LoadState<bool>> remoteConnection = std::nullopt;
        std::optional<VideoQuality> videoQuality = std::nullopt;
    };

    std::shared_ptr<Camera> camera;
    bool isMuted = false;
    bool isFullScreen = false;
    VideoQuality videoQuality = defaultVideoQuality;
    /// The camera's lan or wan, whichever passed its check last, MAC address included; absent
    /// until one did.
    std::optional<QString> ip;
    /// True as soon as the lan answers, before its MAC address is known.
    LoadState<bool> localConnection;
    /// The lan's MAC address matched at the latest local check that ended: until then whatever
    /// answers there is no camera of ours, and nothing is sent to it.
    bool localVerified = false;
    LoadState<bool> remoteConnection;
    /// Last known state of I/O ports 0 to 3 used as relays; unset until asked or read.
    std::array<std::optional<bool>, 4> relays;

    static CameraState fromCamera(std::shared_ptr<Camera> camera);
    /// The address in use; throws OrvantoError "No camera address" when there is none.
    const QString &requireIp() const;
    CameraState copyWith(const Changes &changes) const;
};
