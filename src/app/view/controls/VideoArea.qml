import QtQuick
import QtQuick.Controls
import Orvanto

// A player's picture and what it is waiting for: an indicator until the picture comes, a notice
// while the stream is opened again.
Item {
    id: area

    required property MpvPlayer player
    property bool waiting: player.buffering || !player.playing
    property bool reconnecting: player.stalled || player.reconnecting
    // Among other pictures: a smaller notice, nearer the top.
    property bool compact: false
    property alias fillMode: surface.fillMode
    property alias maximumFrameRate: surface.maximumFrameRate
    property alias surfaceName: surface.objectName
    property alias waitingName: indicator.objectName
    property alias noticeName: notice.objectName
    readonly property alias surface: surface

    VideoSurface {
        id: surface
        objectName: "videoSurface"
        anchors.fill: parent
        player: area.player
        softwareWithoutGpu: true
    }
    // Above the surface, not inside it: its renderer draws over its own children.
    SteppedBusyIndicator {
        id: indicator
        objectName: "bufferingIndicator"
        anchors.centerIn: parent
        visible: area.waiting
        running: visible
    }
    Label {
        id: notice
        objectName: "reconnectingLabel"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: area.compact ? 12 : 24
        visible: area.reconnecting
        text: qsTr("Flux interrompu — reconnexion…")
        color: "white"
        font.pixelSize: area.compact ? 12 : 14
        padding: area.compact ? 6 : 8
        background: Rectangle { color: "#99000000"; radius: 4 }
    }
}
