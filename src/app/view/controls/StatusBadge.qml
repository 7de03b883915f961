import QtQuick
import Orvanto

// A camera's status as a round badge: its camera, crossed out when it does not answer.
Rectangle {
    id: badge

    required property int status
    property int iconSize: 24

    width: 2 * iconSize
    height: width
    radius: width / 2
    color: Theme.statusTint(status)

    Icon {
        anchors.centerIn: parent
        name: badge.status === CameraStatus.Offline ? "videocam_off_outlined" : "videocam_outlined"
        color: Theme.statusColour(badge.status)
        size: badge.iconSize
    }
}
