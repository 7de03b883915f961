import QtQuick
import QtQuick.Controls
import Orvanto

// The sign-out entry.
ItemDelegate {
    id: logout

    objectName: "drawerLogout"
    focusPolicy: Qt.StrongFocus
    Accessible.name: qsTr("Se déconnecter")

    contentItem: Row {
        spacing: 16

        Icon {
            name: "logout_rounded"
            color: Theme.orange900
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: qsTr("Se déconnecter")
            font.family: Theme.formFont
            font.pixelSize: 14
            font.weight: 500
            color: Theme.orange900
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        shown: logout.visualFocus
        anchors.margins: 2
        radius: 8
    }
}
