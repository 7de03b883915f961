import QtQuick
import QtQuick.Controls
import Orvanto

// The control panel beside the picture: zoom, pan and tilt with the rail, then settings, light,
// auto and presets.
Rectangle {
    id: panel

    required property CameraViewSession session

    signal backRequested()

    color: "black"
    implicitWidth: columns.implicitWidth + 40

    // The gaps are items of their own: a positioner drops a hidden column together with its gap.
    Row {
        id: columns
        objectName: "panelColumns"
        anchors.centerIn: parent

        Column {
            Column {
                objectName: "zoomColumn"
                visible: panel.session.hasZoom

                VideoControllerIconButton {
                    objectName: "zoomPlus"
                    accessibleName: qsTr("Zoom avant")
                    iconName: "add_rounded"
                    gesture: panel.session.hasZoom ? panel.session.controls.zoom.plus : null
                }
                VideoControllerIconButton {
                    objectName: "zoomMinus"
                    accessibleName: qsTr("Zoom arrière")
                    iconName: "remove_rounded"
                    gesture: panel.session.hasZoom ? panel.session.controls.zoom.minus : null
                }
            }
        }

        Item { width: 48; height: 1 }

        Column {
            Column {
                objectName: "joystick"
                visible: panel.session.hasJoystick

                VideoControllerIconButton {
                    objectName: "tiltUp"
                    accessibleName: qsTr("Haut")
                    anchors.horizontalCenter: parent.horizontalCenter
                    margin: 0
                    iconName: "keyboard_arrow_up_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.up : null
                }
                Row {
                    VideoControllerIconButton {
                        objectName: "panLeft"
                        accessibleName: qsTr("Gauche")
                        anchors.verticalCenter: parent.verticalCenter
                        margin: 0
                        iconName: "keyboard_arrow_left_rounded"
                        gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.left : null
                    }
                    Item { objectName: "padCentre"; width: 50; height: 50 }
                    VideoControllerIconButton {
                        objectName: "panRight"
                        accessibleName: qsTr("Droite")
                        anchors.verticalCenter: parent.verticalCenter
                        margin: 0
                        iconName: "keyboard_arrow_right_rounded"
                        gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.right : null
                    }
                }
                VideoControllerIconButton {
                    objectName: "tiltDown"
                    accessibleName: qsTr("Bas")
                    anchors.horizontalCenter: parent.horizontalCenter
                    margin: 0
                    iconName: "keyboard_arrow_down_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.down : null
                }
            }

            Item { width: 1; height: 32 }

            Rectangle {
                objectName: "rail"
                visible: panel.session.hasRail
                width: railButtons.implicitWidth
                height: railButtons.implicitHeight
                radius: 100
                color: Qt.rgba(0.5, 0.5, 0.5, 0.3)

                Row {
                    id: railButtons

                    RailButton {
                        objectName: "backward"
                        accessibleName: qsTr("Rail en arrière")
                        iconName: "west_rounded"
                        gesture: panel.session.hasRail ? panel.session.controls.rail.backward : null
                    }
                    VideoControllerIconButton {
                        objectName: "railStop"
                        accessibleName: qsTr("Arrêter le rail")
                        margin: 2
                        backgroundColor: Qt.rgba(0, 0, 0, 0.4)
                        iconName: "stop_rounded"
                        gesture: panel.session.hasRail ? panel.session.controls.rail.stop : null
                    }
                    RailButton {
                        objectName: "forward"
                        accessibleName: qsTr("Rail en avant")
                        iconName: "east_rounded"
                        gesture: panel.session.hasRail ? panel.session.controls.rail.forward : null
                    }
                }
            }
        }

        Item { width: 48; height: 1 }

        Column {
            SettingButton {
                objectName: "settingsButton"
                accessibleName: qsTr("Réglages")
            }
            LightButton {
                objectName: "light"
                accessibleName: qsTr("Lumière")
                visible: panel.session.hasLight
                controller: panel.session.light
            }
            VideoControllerIconButton {
                objectName: "auto"
                accessibleName: qsTr("Mode automatique")
                visible: panel.session.hasAuto
                iconName: "autorenew_rounded"
                backgroundColor: panel.session.hasAuto && panel.session.controls.autoMode.active
                    ? Theme.orange : Qt.rgba(0.5, 0.5, 0.5, 0.2)
                gesture: panel.session.hasAuto ? panel.session.controls.autoController.button : null
                checkable: true
                checked: panel.session.hasAuto && panel.session.controls.autoMode.active

                Label {
                    objectName: "autoLetter"
                    Accessible.ignored: true
                    anchors.centerIn: parent
                    text: "A"
                    color: "white"
                    font.family: Theme.formFont
                    font.pixelSize: 8
                    font.weight: 800
                }
            }
            PresetsMenuButton {
                objectName: "presets"
                accessibleName: qsTr("Pré positions")
                visible: panel.session.hasPresets
                controller: panel.session.presets
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 14

        VideoControllerIconButton {
            objectName: "backButton"
            accessibleName: qsTr("Retour")
            iconName: "arrow_back_rounded"
            onTapped: panel.backRequested()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Retour")
            color: "#E0E0E0"
            font.family: Theme.titleFont
            font.pixelSize: 24
            font.weight: 500
        }
    }
}
