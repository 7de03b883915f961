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

CameraStatusLook cameraStatusLook(CameraStatus status)
{
    switch (status) {
    case CameraStatus::wifi:
    case CameraStatus::internet:
        return {QStringLiteral("#4CAF50"), QStringLiteral("#E8F5E9"),
            QStringLiteral("videocam_outlined"), QStringLiteral("wifi")};
    case CameraStatus::checking:
        return {QStringLiteral("#9E9E9E"), QStringLiteral("#FAFAFA"),
            QStringLiteral("videocam_outlined"), QStringLiteral("wifi")};
    case CameraStatus::offline:
        break;
    }
    return {QStringLiteral("#F44336"), QStringLiteral("#FFEBEE"),
        QStringLiteral("videocam_off_outlined"), QStringLiteral("sensors")};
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

QString cameraStatusCode(CameraStatus status)
{
    switch (status) {
    case CameraStatus::wifi:
        return QStringLiteral("local");
    case CameraStatus::internet:
        return QStringLiteral("internet");
    case CameraStatus::checking:
        return QStringLiteral("checking");
    case CameraStatus::offline:
        break;
    }
    return QStringLiteral("none");
}

QString connectionOutcomeName(const LoadState<bool> &outcome)
{
    if (outcome.hasValue())
        return outcome.value() ? QStringLiteral("true") : QStringLiteral("false");
    if (outcome.hasError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}
