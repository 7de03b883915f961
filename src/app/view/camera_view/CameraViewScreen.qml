import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

// One camera live: the picture, the control panel beside it, the drawer.
RoutePage {
    id: page

    accessibleName: session.title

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

        IconButton {
            objectName: "drawerButton"
            accessibleName: qsTr("Menu")
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/menu.svg"
            icon.color: "white"
            onClicked: drawer.open()
        }
        IconButton {
            objectName: "snapshotButton"
            accessibleName: qsTr("Enregistrer une photo")
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/photo_camera_rounded.svg"
            icon.color: "white"
            enabled: player.playing
            onClicked: page.takeSnapshot()
        }
        IconButton {
            objectName: "recordButton"
            accessibleName: recorder.recording ? qsTr("Arrêter la vidéo") : qsTr("Enregistrer une vidéo")
            icon.source: recorder.recording
                ? "qrc:/qt/qml/Orvanto/assets/icons/stop_rounded.svg"
                : "qrc:/qt/qml/Orvanto/assets/icons/fiber_manual_record_rounded.svg"
            icon.color: recorder.recording ? "white" : "#E53935"
            enabled: player.playing || recorder.recording
            onClicked: recorder.toggle()
        }
        Row {
            objectName: "recordingIndicator"
            visible: recorder.recording
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 5
                color: "#E53935"
            }
            Label {
                text: recorder.elapsedText
                color: "white"
            }
        }
    }

    // Clips go to the Videos folder; a new one begins each time the picture comes back.
    ClipRecorder {
        id: recorder
        objectName: "recorder"
        player: player
        title: session.title
        onClipSaved: (path) => snackBar.show(qsTr("Vidéo enregistrée : %1").arg(path), 4000)
        onFailed: (message) => snackBar.show(qsTr("La vidéo n'a pas pu être enregistrée : %1").arg(message), 4000)
    }

    function zoomPictureBy(step) {
        const picture = videoArea.surface
        picture.zoomAt(picture.zoom * step, Qt.point(picture.width / 2, picture.height / 2))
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
    // Ctrl with + and − enlarges the picture around its centre; 0 shows it whole again.
    Shortcut {
        sequences: ["Ctrl++", "Ctrl+="]
        onActivated: page.zoomPictureBy(1.25)
    }
    Shortcut {
        sequence: "Ctrl+-"
        onActivated: page.zoomPictureBy(1 / 1.25)
    }
    Shortcut {
        sequence: "0"
        onActivated: videoArea.surface.resetZoom()
    }
    Shortcut {
        sequence: "Ctrl+R"
        autoRepeat: false
        onActivated: recorder.toggle()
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
        title: qsTr("Préréglage %1").arg(index + 1)
        standardButtons: Dialog.Cancel | Dialog.Save
        focus: true
        Label { text: qsTr("Enregistrer la position actuelle de la caméra ?") }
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
                text: qsTr("Raccourcis clavier")
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Repeater {
                //: Keyboard keys and what they do; key names as printed on keyboards
                model: [
                    ["← → ↑ ↓", qsTr("Orienter (maintenir pour continuer)")],
                    ["+ / −", qsTr("Zoom")],
                    [qsTr("Molette, Ctrl + / −"), qsTr("Agrandir l'image (0 : image entière)")],
                    [qsTr("Page préc. / Page suiv."), qsTr("Rail en avant / en arrière")],
                    ["L", qsTr("Allumer ou éteindre la lumière")],
                    [qsTr("1 à 7"), qsTr("Aller au préréglage")],
                    [qsTr("Ctrl+1 à 7"), qsTr("Enregistrer le préréglage")],
                    ["M", qsTr("Couper ou remettre le son")],
                    ["F", qsTr("Plein écran")],
                    ["Ctrl+S", qsTr("Enregistrer une photo")],
                    ["Ctrl+R", qsTr("Enregistrer une vidéo (ou arrêter)")],
                    [qsTr("F1 ou ?"), qsTr("Cette aide")],
                    [qsTr("Échap"), qsTr("Fermer")]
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
        function onSnapshotSaved(path) { snackBar.show(qsTr("Photo enregistrée : %1").arg(path), 4000) }
        function onSnapshotFailed(path, message) {
            session.releaseSnapshotFile(path)
            snackBar.show(qsTr("La photo n'a pas pu être enregistrée : %1").arg(message), 4000)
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
                id: videoArea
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

            // Enlarges the picture on screen only: the camera's own zoom keeps + and −.
            WheelHandler {
                objectName: "pictureZoomWheel"
                // A notch of the wheel: a quarter of a doubling.
                onWheel: (event) => videoArea.surface.zoomAt(
                             videoArea.surface.zoom * Math.pow(2, event.angleDelta.y / 480), point.position)
            }
            PinchHandler {
                objectName: "pictureZoomPinch"
                target: null
                property real startZoom: 1
                onActiveChanged: if (active) startZoom = videoArea.surface.zoom
                onActiveScaleChanged: if (active) videoArea.surface.zoomAt(startZoom * activeScale, centroid.position)
            }
            DragHandler {
                objectName: "picturePan"
                target: null
                enabled: videoArea.surface.zoom > 1
                property vector2d moved
                onActiveChanged: moved = Qt.vector2d(0, 0)
                onTranslationChanged: {
                    videoArea.surface.panBy(Qt.point(translation.x - moved.x, translation.y - moved.y))
                    moved = translation
                }
            }
            TapHandler {
                onDoubleTapped: videoArea.surface.resetZoom()
            }
            Label {
                objectName: "pictureZoomBadge"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: videoArea.surface.zoom > 1
                readonly property real factor: videoArea.surface.zoom
                text: "×" + factor.toLocaleString(Qt.locale(), "f",
                                                  Math.abs(factor - Math.round(factor)) < 0.05 ? 0 : 1)
                color: "white"
                padding: 6
                background: Rectangle { color: "#99000000"; radius: 4 }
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
