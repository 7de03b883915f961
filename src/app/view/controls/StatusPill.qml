import QtQuick
import QtQuick.Controls
import Orvanto

// A camera's status as a pill: a small icon and the status's text, in the status's colours.
Rectangle {
    id: pill

    required property int status
    property alias text: label.text
    property alias textName: label.objectName
    property int fontSize: 12
    property int horizontalPadding: 8
    property int verticalPadding: 4

    width: row.implicitWidth + 2 * horizontalPadding
    height: row.implicitHeight + 2 * verticalPadding
    radius: 6
    color: Theme.statusTint(status)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Icon {
            name: pill.status === CameraStatus.Offline ? "sensors" : "wifi"
            color: Theme.statusColour(pill.status)
            size: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: label
            font.family: Theme.bodyFont
            font.pixelSize: pill.fontSize
            font.weight: 500
            color: Theme.statusColour(pill.status)
        }
    }
}
