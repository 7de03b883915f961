import QtQuick
import Orvanto

// The web page's top bar: orange, with the close button at its left end.
Rectangle {
    id: header

    signal closeRequested()

    implicitHeight: 50
    color: Theme.orange700

    IconButton {
        objectName: "closeButton"
        accessibleName: qsTr("Fermer")
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        icon.source: "qrc:/qt/qml/Orvanto/assets/icons/close_rounded.svg"
        icon.color: Theme.grey900
        onClicked: header.closeRequested()
    }
}
