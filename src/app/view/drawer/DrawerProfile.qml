import QtQuick
import Orvanto

// Who is signed in: the login's first letter in a circle, then the whole login.
Row {
    id: profile

    readonly property string login: AppState.userViewModel.helpdeskLogin

    spacing: 8

    Rectangle {
        width: 44
        height: 44
        radius: 22
        color: Theme.grey200

        PeerText {
            objectName: "avatarLetter"
            anchors.centerIn: parent
            text: profile.login.charAt(0).toUpperCase()
            font.family: Theme.titleFont
            font.pixelSize: 22
            font.weight: 400
            color: Theme.grey900
        }
    }
    PeerText {
        objectName: "profileLogin"
        anchors.verticalCenter: parent.verticalCenter
        width: profile.width - 52
        text: profile.login
        font.family: Theme.titleFont
        font.pixelSize: 24
        font.weight: 500
        color: Theme.grey900
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
