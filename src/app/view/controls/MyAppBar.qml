import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The top bar of the cameras list and the camera view.
ToolBar {
    id: bar

    property string title
    property color backgroundColor: "white"
    property color foregroundColor: Theme.grey600
    default property alias actions: row.data

    implicitHeight: 56
    Material.elevation: 1
    Material.background: backgroundColor
    Material.foreground: foregroundColor

    Row {
        id: row
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    Label {
        anchors.centerIn: parent
        text: bar.title
        color: "black"
        font.family: Theme.titleFont
        font.pixelSize: 24
        font.weight: 500
    }
}
