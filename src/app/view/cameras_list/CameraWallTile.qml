import QtQuick
import QtQuick.Controls
import Orvanto

// One camera on the wall: its live picture at the low quality while it answers, its status
// where the picture would be when it does not. Muted; a click opens the camera.
Rectangle {
    id: tile

    objectName: "wallTile"
    required property int index
    required property string title
    required property string statusText
    required property int status
    required property bool openable
    required property var cameraState
    // On screen, on the page in front.
    property bool active: true
    readonly property alias player: player

    signal clicked()

    // A tile is a button for the keyboard and a screen reader: Space or Enter opens its camera.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: player.refusedStatus > 0 ? refused.text : statusText
    Accessible.focusable: true
    Accessible.onPressAction: tile.clicked()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                tile.clicked()
        }
    }

    // Under a picture the tile's own black is never seen; where OpenGL runs on the processor each
    // hidden layer still costs a pass over the tile at every frame.
    color: tile.openable ? "transparent" : "black"
    radius: 8
    clip: true

    MpvPlayer {
        id: player
        objectName: "tilePlayer"
        volume: 0
        stallTimeout: 3000
        autoReconnect: true
    }

    CameraTileStream {
        objectName: "tileStream"
        appState: AppState
        camera: tile.cameraState
        player: player
        active: tile.active
    }

    VideoArea {
        anchors.fill: parent
        visible: tile.openable
        player: player
        waiting: !player.playing && !player.reconnecting && player.refusedStatus === 0
        reconnecting: player.refusedStatus === 0 && (player.stalled || player.reconnecting)
        compact: true
        // The low quality carries 12 frames a second: none is lost, the window redraws less.
        maximumFrameRate: 15
        surfaceName: "tileSurface"
        waitingName: "tileWaiting"
        noticeName: "tileReconnecting"
    }
    // Asking again soon would not mend it: no reconnection to announce, only why.
    Label {
        id: refused
        objectName: "tileRefused"
        anchors.centerIn: parent
        visible: tile.openable && player.refusedStatus > 0
        //: The camera's video server refused the stream; %1 is its reply status
        text: qsTr("Flux refusé (%1)").arg(player.refusedStatus)
        color: "white"
        font.pixelSize: 12
        padding: 6
        background: Rectangle { color: "#99000000"; radius: 4 }
    }
    // A camera that does not answer shows why, never a frozen picture.
    StatusBadge {
        anchors.centerIn: parent
        visible: !tile.openable
        status: tile.status
        iconSize: 28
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
        StatusPill {
            id: pill
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            status: tile.status
            text: tile.statusText
            textName: "tileStatus"
            fontSize: 11
            horizontalPadding: 6
            verticalPadding: 3
        }
    }

    TapHandler {
        onTapped: tile.clicked()
    }

    // Inside the tile, which clips what goes past its edges.
    FocusRing {
        anchors.margins: 0
        shown: tile.activeFocus
        radius: tile.radius
    }
    HoverHandler {
        cursorShape: tile.openable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
