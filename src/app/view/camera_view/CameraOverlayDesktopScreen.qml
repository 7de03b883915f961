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

    Row {
        id: columns
        anchors.centerIn: parent
        spacing: 48

        Column {
            objectName: "zoomColumn"
            spacing: 8
            visible: panel.session.hasZoom

            VideoControllerIconButton {
                objectName: "zoomPlus"
                iconName: "add_rounded"
                gesture: panel.session.hasZoom ? panel.session.controls.zoom.plus : null
            }
            VideoControllerIconButton {
                objectName: "zoomMinus"
                iconName: "remove_rounded"
                gesture: panel.session.hasZoom ? panel.session.controls.zoom.minus : null
            }
        }

        Column {
            spacing: 32

            Grid {
                objectName: "joystick"
                visible: panel.session.hasJoystick
                columns: 3

                Item { width: 48; height: 48 }
                VideoControllerIconButton {
                    objectName: "tiltUp"
                    iconName: "keyboard_arrow_up_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.up : null
                }
                Item { width: 48; height: 48 }
                VideoControllerIconButton {
                    objectName: "panLeft"
                    iconName: "keyboard_arrow_left_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.left : null
                }
                Item { width: 48; height: 48 }
                VideoControllerIconButton {
                    objectName: "panRight"
                    iconName: "keyboard_arrow_right_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.right : null
                }
                Item { width: 48; height: 48 }
                VideoControllerIconButton {
                    objectName: "tiltDown"
                    iconName: "keyboard_arrow_down_rounded"
                    gesture: panel.session.hasJoystick ? panel.session.controls.joystick.pad.down : null
                }
                Item { width: 48; height: 48 }
            }

            Row {
                objectName: "rail"
                visible: panel.session.hasRail
                spacing: 8

                VideoControllerIconButton {
                    objectName: "backward"
                    iconName: "fast_rewind_rounded"
                    gesture: panel.session.hasRail ? panel.session.controls.rail.backward : null
                    badge: panel.session.hasRail ? panel.session.controls.rail.backward.badge : ""
                }
                VideoControllerIconButton {
                    objectName: "railStop"
                    iconName: "stop_rounded"
                    gesture: panel.session.hasRail ? panel.session.controls.rail.stop : null
                }
                VideoControllerIconButton {
                    objectName: "forward"
                    iconName: "fast_forward_rounded"
                    gesture: panel.session.hasRail ? panel.session.controls.rail.forward : null
                    badge: panel.session.hasRail ? panel.session.controls.rail.forward.badge : ""
                }
            }
        }

        Column {
            spacing: 8

            SettingButton {
                objectName: "settingsButton"
            }
            LightButton {
                objectName: "light"
                visible: panel.session.hasLight
                controller: panel.session.light
            }
            VideoControllerIconButton {
                objectName: "auto"
                visible: panel.session.hasAuto
                iconName: "autorenew_rounded"
                backgroundColor: panel.session.hasAuto && panel.session.controls.autoMode.active
                    ? Theme.orange700 : Qt.rgba(0.5, 0.5, 0.5, 0.2)
                gesture: panel.session.hasAuto ? panel.session.controls.autoController.button : null
            }
            PresetsMenuButton {
                objectName: "presets"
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
            iconName: "arrow_back_rounded"
            onTapped: panel.backRequested()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "Retour"
            color: "#E0E0E0"
            font.family: Theme.titleFont
            font.pixelSize: 24
            font.weight: 500
        }
    }
}
