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
        router: Navigation
        Component.onCompleted: start()
        onPresetStoreAsked: (index) => storePreset.ask(index)
    }

    // Leaving stops every movement and switches the camera off; the player goes with the page.
    onRouteClosed: session.leave()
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
        ToolButton {
            objectName: "snapshotButton"
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/photo_camera_rounded.svg"
            icon.color: "white"
            enabled: player.playing
            onClicked: page.takeSnapshot()
        }
    }

    function takeSnapshot() {
        player.saveSnapshot(session.reserveSnapshotFile())
    }

    Shortcut {
        sequence: "Ctrl+S"
        // One picture per press, however long the keys are held.
        autoRepeat: false
        onActivated: page.takeSnapshot()
    }
    Shortcut {
        sequence: "M"
        onActivated: session.toggleMute()
    }
    Shortcut {
        sequence: "F"
        onActivated: session.toggleFullScreen()
    }
    Shortcut {
        sequences: ["F1", "?"]
        onActivated: keysHelp.open()
    }
    Shortcut {
        sequence: "L"
        enabled: session.hasLight && session.light !== null
        onActivated: session.light.toggleLight()
    }
    Shortcut {
        sequence: "Esc"
        enabled: settingModal.open || presetModal.open
        onActivated: (settingModal.open ? settingModal : presetModal).closeRequested()
    }

    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.onPressed: (event) => {
        event.accepted = session.keyPressed(event.key, event.modifiers, event.isAutoRepeat)
    }
    Keys.onReleased: (event) => {
        event.accepted = session.keyReleased(event.key, event.isAutoRepeat)
    }

    Dialog {
        id: storePreset
        objectName: "storePresetDialog"
        property int index: 0
        function ask(presetIndex) {
            index = presetIndex
            open()
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        // A width of its own: the Material button box's width otherwise loops through the
        // dialog's implicit width.
        width: 420
        modal: true
        Material.elevation: Theme.elevation(page, 24)
        title: "Préréglage " + (index + 1)
        standardButtons: Dialog.Cancel | Dialog.Save
        Label { text: "Enregistrer la position actuelle de la caméra ?" }
        onAccepted: session.presets.setPreset(index)
    }

    Popup {
        id: keysHelp
        objectName: "keysHelp"
        anchors.centerIn: parent
        modal: true
        Material.elevation: Theme.elevation(page, 24)
        // The keys reach it while it is open, so that Escape closes it as it says.
        focus: true
        padding: 24
        // Built only while shown: its two dozen labels would double the time the page takes to
        // build, and so delay the picture.
        contentItem: Loader {
            active: keysHelp.visible
            sourceComponent: keysList
        }
    }

    Component {
        id: keysList
        Column {
            spacing: 8
            Label {
                objectName: "keysHelpTitle"
                text: "Raccourcis clavier"
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Repeater {
                model: [
                    ["← → ↑ ↓", "Orienter (maintenir pour continuer)"],
                    ["+ / −", "Zoom"],
                    ["Page préc. / Page suiv.", "Rail en avant / en arrière"],
                    ["L", "Allumer ou éteindre la lumière"],
                    ["1 à 7", "Aller au préréglage"],
                    ["Ctrl+1 à 7", "Enregistrer le préréglage"],
                    ["M", "Couper ou remettre le son"],
                    ["F", "Plein écran"],
                    ["Ctrl+S", "Enregistrer une photo"],
                    ["F1 ou ?", "Cette aide"],
                    ["Échap", "Fermer"]
                ]
                delegate: Row {
                    required property var modelData
                    spacing: 16
                    Label {
                        width: 180
                        text: parent.modelData[0]
                        font.weight: Font.DemiBold
                    }
                    Label { text: parent.modelData[1] }
                }
            }
        }
    }

    Connections {
        target: player
        function onSnapshotSaved(path) { snackBar.show("Photo enregistrée : " + path, 4000) }
        function onSnapshotFailed(path, message) {
            session.releaseSnapshotFile(path)
            snackBar.show("La photo n'a pas pu être enregistrée : " + message, 4000)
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

            VideoArea {
                anchors.fill: parent
                player: player
                fillMode: session.fullScreen ? VideoSurface.Cover : VideoSurface.Contain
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
        id: presetModal
        objectName: "presetModal"
        parent: page
        anchors.fill: parent
        z: 1
        visible: session.hasPresets
        presets: session.presets
    }
    SettingModal {
        id: settingModal
        objectName: "settingModal"
        parent: page
        anchors.fill: parent
        z: 2
        controller: session.settings
    }

    SnackBar {
        id: snackBar
        floating: true
    }
}
