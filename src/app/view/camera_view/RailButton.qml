import QtQuick
import QtQuick.Controls
import Orvanto

// A rail direction: orange while it has steps, their count in a white badge that stands on the
// button's top edge, above the pill that holds the rail's buttons.
VideoControllerIconButton {
    id: button

    readonly property bool active: gesture ? gesture.active : false

    margin: 2
    backgroundColor: active ? Theme.orange700 : Qt.rgba(0, 0, 0, 0.4)

    Rectangle {
        objectName: button.objectName + "Badge"
        visible: button.active
        anchors.horizontalCenter: parent.horizontalCenter
        y: -7
        width: count.implicitWidth + 14
        height: count.implicitHeight
        radius: 10
        color: "white"

        Label {
            id: count
            objectName: button.objectName + "Count"
            anchors.centerIn: parent
            text: button.gesture ? button.gesture.badge : ""
            color: Theme.orange700
            font.pixelSize: 12
        }
    }
}
