import QtQuick
import QtQuick.Controls
import Orvanto

// One camera on the wall: its live picture at the low quality while it answers, its status
// where the picture would be when it does not. Muted; a click opens the camera.
Rectangle {
    id: tile

    required property int index
    required property string title
    required property string statusText
    required property string statusColour
    required property string statusTint
    required property string badgeIcon
    required property string smallIcon
    required property bool openable
    required property var cameraState
    // On screen, on the page in front.
    property bool active: true
    readonly property alias player: player

    signal clicked()

    // Under a picture the tile's own black is never seen; where OpenGL runs on the processor each
    // hidden layer still costs a pass over the tile at every frame.
    color: tile.openable ? "transparent" : "black"
    radius: 8
    clip: true

    MpvPlayer {
        id: player
        objectName: "tilePlayer"
        property bool ready: false
        volume: 0
        stallTimeout: 3000
        autoReconnect: true
        Component.onCompleted: {
            // Before any stream; a wall has no sound to play.
            setMpvProperty("profile", "low-latency")
            setMpvProperty("hwdec", "no")
            setMpvProperty("aid", "no")
            ready = true
        }
    }

    CameraTileStream {
        objectName: "tileStream"
        appState: AppState
        camera: tile.cameraState
        player: player
        active: tile.active && player.ready
    }

    VideoSurface {
        objectName: "tileSurface"
        anchors.fill: parent
        player: player
        visible: tile.openable
        // The low quality carries 12 frames a second: none is lost, the window redraws less.
        maximumFrameRate: 15
        softwareWithoutGpu: true
    }
    SteppedBusyIndicator {
        objectName: "tileWaiting"
        anchors.centerIn: parent
        visible: tile.openable && !player.playing && !player.reconnecting
                 && player.refusedStatus === 0
        running: visible
    }
    Label {
        objectName: "tileReconnecting"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12
        visible: tile.openable && player.refusedStatus === 0
                 && (player.stalled || player.reconnecting)
        text: "Flux interrompu — reconnexion…"
        color: "white"
        font.pixelSize: 12
        padding: 6
        background: Rectangle { color: "#99000000"; radius: 4 }
    }
    // Asking again soon would not mend it: no reconnection to announce, only why.
    Label {
        objectName: "tileRefused"
        anchors.centerIn: parent
        visible: tile.openable && player.refusedStatus > 0
        text: "Flux refusé (" + player.refusedStatus + ")"
        color: "white"
        font.pixelSize: 12
        padding: 6
        background: Rectangle { color: "#99000000"; radius: 4 }
    }
    // A camera that does not answer shows why, never a frozen picture.
    Column {
        anchors.centerIn: parent
        visible: !tile.openable
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: tile.statusTint
            Icon {
                anchors.centerIn: parent
                name: tile.badgeIcon
                color: tile.statusColour
                size: 28
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 36
        gradient: Gradient {
            GradientStop { position: 0; color: "#00000000" }
            GradientStop { position: 1; color: "#B0000000" }
        }
        PeerText {
            objectName: "tileTitle"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: pill.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: tile.title
            color: "white"
            font.family: Theme.formFont
            font.pixelSize: 14
            font.weight: 600
            elide: Text.ElideRight
        }
        Rectangle {
            id: pill
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: pillRow.implicitWidth + 12
            height: pillRow.implicitHeight + 6
            radius: 6
            color: tile.statusTint
            Row {
                id: pillRow
                anchors.centerIn: parent
                spacing: 4
                Icon {
                    name: tile.smallIcon
                    color: tile.statusColour
                    size: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    objectName: "tileStatus"
                    text: tile.statusText
                    font.family: Theme.bodyFont
                    font.pixelSize: 11
                    font.weight: 500
                    color: tile.statusColour
                }
            }
        }
    }

    TapHandler {
        onTapped: tile.clicked()
    }
    HoverHandler {
        cursorShape: tile.openable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
