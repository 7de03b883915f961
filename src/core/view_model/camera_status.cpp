/*
 * Reduces the two connection outcomes of a camera state to one status, and that status to a
 * display text or a fixed code. cameraStatus() takes the decision and the text and code functions
 * map its result, while isCameraOpenable() and connectionOutcomeName() read the outcomes directly.
 */
#include "view_model/camera_status.h"

#include <QCoreApplication>

CameraStatus cameraStatus(const CameraState &state)
{
    if (state.localConnection.hasValue())
        return CameraStatus::Wifi;
    // A local check still running outranks an internet success: local loading with remote passed
    // gives Checking, not Internet, until the local check ends.
    if (state.localConnection.isLoading())
        return CameraStatus::Checking;
    if (state.remoteConnection.hasValue())
        return CameraStatus::Internet;
    if (state.remoteConnection.isLoading())
        return CameraStatus::Checking;
    return CameraStatus::Offline;
}

QString cameraStatusText(CameraStatus status)
{
    switch (status) {
    case CameraStatus::Wifi:
        //: The camera answers on the local network
        return QCoreApplication::translate("CameraStatus", "Connectée en wifi");
    case CameraStatus::Internet:
        //: The camera answers at its internet address
        return QCoreApplication::translate("CameraStatus", "Connectée par internet");
    case CameraStatus::Checking:
        //: The camera's connection is being checked
        return QCoreApplication::translate("CameraStatus", "En cours de vérification");
    // Leaves the switch for the return below it; without a default label, a compiler can warn when
    // a new status is not handled.
    case CameraStatus::Offline:
        break;
    }
    //: The camera answers neither locally nor over the internet
    return QCoreApplication::translate("CameraStatus", "Non connectée");
}

QString cameraStatusText(const CameraState &state)
{
    return cameraStatusText(cameraStatus(state));
}

// The address is tested on its own because localConnection turns true before the MAC address is
// compared, when ip may still be empty. The answer does not follow the status: with remote passed,
// ip set and local still loading, the status is Checking and the camera opens.
bool isCameraOpenable(const CameraState &state)
{
    // A check stores only true as its value.
    return state.ip.has_value()
        && (state.localConnection.hasValue() || state.remoteConnection.hasValue());
}

QString cameraStatusCode(CameraStatus status)
{
    switch (status) {
    case CameraStatus::Wifi:
        return QStringLiteral("local");
    case CameraStatus::Internet:
        return QStringLiteral("internet");
    case CameraStatus::Checking:
        return QStringLiteral("checking");
    case CameraStatus::Offline:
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
