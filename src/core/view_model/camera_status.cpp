#include "view_model/camera_status.h"

CameraStatus cameraStatus(const CameraState &state)
{
    if (state.localConnection.hasValue())
        return CameraStatus::wifi;
    if (state.localConnection.isLoading())
        return CameraStatus::checking;
    if (state.remoteConnection.hasValue())
        return CameraStatus::internet;
    if (state.remoteConnection.isLoading())
        return CameraStatus::checking;
    return CameraStatus::offline;
}

QString cameraStatusText(CameraStatus status)
{
    switch (status) {
    case CameraStatus::wifi:
        return QStringLiteral("Connectée en wifi");
    case CameraStatus::internet:
        return QStringLiteral("Connectée par internet");
    case CameraStatus::checking:
        return QStringLiteral("En cours de vérification");
    case CameraStatus::offline:
        break;
    }
    return QStringLiteral("Non connectée");
}

QString cameraStatusText(const CameraState &state)
{
    return cameraStatusText(cameraStatus(state));
}

bool isCameraOpenable(const CameraState &state)
{
    // A check stores only true as its value.
    return state.ip.has_value()
        && (state.localConnection.hasValue() || state.remoteConnection.hasValue());
}

QString connectionOutcomeName(const LoadState<bool> &outcome)
{
    if (outcome.hasValue())
        return QStringLiteral("true");
    if (outcome.hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}
