#pragma once

#include "model/camera/camera_state.h"

#include <QString>

/// What a camera card tells about its camera, from its two connection outcomes.
enum class CameraStatus {
    /// Answered on the local network ("Connectée en wifi").
    wifi,
    /// Not on the local network but over the internet ("Connectée par internet").
    internet,
    /// A check still has to end before anything can be told ("En cours de vérification").
    checking,
    /// Both checks failed ("Non connectée").
    offline,
};

CameraStatus cameraStatus(const CameraState &state);
/// The card's status text, as shown to the customer.
QString cameraStatusText(CameraStatus status);

/// How a card draws a status: the colour carries the meaning, the tint fills the badge and the
/// pill; icons are names of the app's icon files.
struct CameraStatusLook
{
    QString colour;
    QString tint;
    QString badgeIcon;
    QString smallIcon;
};
CameraStatusLook cameraStatusLook(CameraStatus status);
QString cameraStatusText(const CameraState &state);

/// Whether a tap on the card opens the camera view: an address is known and a check succeeded.
bool isCameraOpenable(const CameraState &state);

/// A fixed code for the status that scripts can rely on, whatever the display text: "local",
/// "internet", "none", or "checking" while a check that decides it is still running.
QString cameraStatusCode(CameraStatus status);

/// A fixed code for a connection outcome: "true", "false", "error" or "loading".
QString connectionOutcomeName(const LoadState<bool> &outcome);
