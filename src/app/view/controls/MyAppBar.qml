import QtQuick
import Qt5Compat.GraphicalEffects

// The top bar of the cameras list and the camera view: centred title, grey shadow at elevation 1.
Rectangle {
    id: bar

    property string title
    property color backgroundColor: "white"
    property color foregroundColor: Theme.grey600
    // Black on every bar but the camera view's, where black would vanish on its black bar.
    property color titleColor: "black"
    default property alias actions: row.data
    property alias trailingActions: trailingRow.data

    implicitHeight: 56
    color: backgroundColor
    z: 1

    // Drawn from the bar's shape: no layer to render again at each change of the bar.
    RectangularGlow {
        id: shadow
        visible: Theme.drawsEffects(bar)
        z: -1
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        glowRadius: 2
        cornerRadius: glowRadius
        color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    }
    // Without shaders (Qt Quick's software renderer), a line in place of the shadow.
    Rectangle {
        visible: !shadow.visible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.bottom
        height: 1
        color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
    }
    PeerText {
        anchors.centerIn: parent
        text: bar.title
        color: bar.titleColor
        font.family: Theme.titleFont
        font.pixelSize: 24
        font.weight: 500
    }
}
