import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

// One camera live: the picture, the control panel beside it, the drawer.
RoutePage {
    id: page

    background: Rectangle { color: "black" }

    MpvPlayer {
        id: player
        objectName: "player"
        // A picture missing for 3 s is a broken stream: it is opened again until it comes back.
        stallTimeout: 3000
        autoReconnect: true
    }

    // The display stays awake while the picture plays.
    ScreenSaverInhibitor {
        objectName: "screenSaver"
        active: player.playing
    }

    CameraViewSession {
        id: session
        objectName: "session"
        appState: AppState
        camera: page.argument
        player: player
        Component.onCompleted: start()
    }

    // Leaving stops every movement and switches the camera off; the player goes with the page.
    StackView.onRemoved: session.leave()

    // A held move never outlives the user's attention: the window losing focus or being hidden
    // or minimised ends it, stop included.
    Connections {
        target: page.Window.window
        function onActiveChanged() {
            if (!page.Window.window.active)
                session.controls.releaseAll()
        }
        function onVisibilityChanged() {
            const shown = page.Window.window.visibility
            if (shown === Window.Hidden || shown === Window.Minimized)
                session.controls.releaseAll()
        }
    }

    header: MyAppBar {
        title: "Orvanto+"
        backgroundColor: "black"
        foregroundColor: "white"
        titleColor: "white"

        ToolButton {
            objectName: "drawerButton"
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/menu.svg"
            icon.color: "white"
            onClicked: drawer.open()
        }
    }

    MainApplicationDrawer {
        id: drawer
        objectName: "drawer"
        page: page
    }

    Row {
        anchors.fill: parent

        Item {
            width: parent.width - panel.width
            height: parent.height

            VideoSurface {
                id: surface
                objectName: "videoSurface"
                anchors.fill: parent
                player: player
                fillMode: session.fullScreen ? VideoSurface.Cover : VideoSurface.Contain
            }
            // Above the surface, not inside it: its renderer draws over its own children.
            BusyIndicator {
                objectName: "bufferingIndicator"
                anchors.centerIn: parent
                visible: player.buffering || !player.playing
                running: visible
                Material.accent: "#757575"
            }
            Label {
                objectName: "reconnectingLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 24
                visible: player.stalled || player.reconnecting
                text: "Flux interrompu — reconnexion…"
                color: "white"
                padding: 8
                background: Rectangle { color: "#99000000"; radius: 4 }
            }
            Label {
                objectName: "centreMark"
                anchors.centerIn: parent
                visible: player.playing && !player.buffering
                text: "+"
                color: "white"
                font.weight: 400
                font.pixelSize: Math.max(1, 14 * page.width / 1000)
            }
        }

        CameraOverlayDesktopScreen {
            id: panel
            objectName: "panel"
            height: parent.height
            session: session
            onBackRequested: Navigation.close()
        }
    }

    // The side sheets lie over the whole page, the app bar included.
    PresetModal {
        objectName: "presetModal"
        parent: page
        anchors.fill: parent
        z: 1
        visible: session.hasPresets
        presets: session.presets
    }
    SettingModal {
        objectName: "settingModal"
        parent: page
        anchors.fill: parent
        z: 2
        camera: session.camera
    }
}
