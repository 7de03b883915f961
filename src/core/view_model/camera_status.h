#pragma once

#include "model/camera/camera_state.h"

#include <QObject>
#include <QString>

namespace CameraStatuses {
Q_NAMESPACE
/// What a camera card tells about its camera, from its two connection outcomes. Capitalised, as
/// QML reads no other enum keys. The screens give each its colours and icons.
enum class CameraStatus {
    /// Answered on the local network ("Connectée en wifi").
    Wifi,
    /// Not on the local network but over the internet ("Connectée par internet").
    Internet,
    /// A check still has to end before anything can be told ("En cours de vérification").
    Checking,
    /// Both checks failed ("Non connectée").
    Offline,
};
Q_ENUM_NS(CameraStatus)
} // namespace CameraStatuses
using CameraStatuses::CameraStatus;

CameraStatus cameraStatus(const CameraState &state);
/// The card's status text, as shown to the customer.
QString cameraStatusText(CameraStatus status);

QString cameraStatusText(const CameraState &state);

/// Whether a tap on the card opens the camera view: an address is known and a check succeeded.
bool isCameraOpenable(const CameraState &state);

/// A fixed code for the status that scripts can rely on, whatever the display text: "local",
/// "internet", "none", or "checking" while a check that decides it is still running.
QString cameraStatusCode(CameraStatus status);

/// A fixed code for a connection outcome: "true", "false", "error" or "loading".
QString connectionOutcomeName(const LoadState<bool> &outcome);
