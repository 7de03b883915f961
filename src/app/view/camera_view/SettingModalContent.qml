import QtQuick
import QtQuick.Controls
import Orvanto

// What the settings sheet shows: built when the sheet first opens.
Column {
    id: content

    required property SettingModalController controller

    // Only this sheet's button asks it, so the question comes with what the sheet shows.
    function restartServerDialogBuilder() { restartDialog.open() }

    Connections {
        target: content.controller
        function onRestartConfirmationRequested() { content.restartServerDialogBuilder() }
    }

    SettingSection {
        objectName: "videoSection"
        title: qsTr("Réglages vidéo & audio")

        SettingToggle {
            objectName: "sound"
            accessibleName: qsTr("Son")
            value: !content.controller.isMuted
            trueIcon: "volume_up_rounded"
            falseIcon: "volume_off_rounded"
            //: Sound is on
            trueLabel: qsTr("Actif")
            //: Sound is off
            falseLabel: qsTr("Inactif")
            onToggled: content.controller.toggleIsMuted()
        }
        SettingToggle {
            objectName: "picture"
            accessibleName: qsTr("Plein écran")
            value: content.controller.isFullScreen
            trueIcon: "fullscreen_rounded"
            falseIcon: "fullscreen_exit_rounded"
            trueLabel: qsTr("Plein écran")
            falseLabel: qsTr("Affichage par défaut")
            onToggled: content.controller.toggleFullScreen()
        }
        SettingVideoQuality {
            controller: content.controller
        }
        Item { width: 1; height: 24 }
    }

    SettingSection {
        objectName: "otherSection"
        title: qsTr("Autres actions")

        SettingSwitch {
            objectName: "action1"
            visible: content.controller.hasRelays
            value: content.controller.action1
            //: The camera's first relay output (an installer-defined action)
            label: qsTr("Action 1")
            onToggled: content.controller.toggleRelay(0)
        }
        SettingSwitch {
            objectName: "action2"
            visible: content.controller.hasRelays
            value: content.controller.action2
            //: The camera's second relay output
            label: qsTr("Action 2")
            onToggled: content.controller.toggleRelay(1)
        }
        Item { width: 1; height: 20 }
        AlertButton {
            id: restartButton
            objectName: "restartButton"
            x: 16
            text: qsTr("Redémarrer la caméra")
            onClicked: content.controller.restart()
            contentItem: Row {
                spacing: 4

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: restartButton.text
                    font: restartButton.font
                    color: "white"
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "power_settings_new_rounded"
                    color: "white"
                }
            }
        }
        Item { width: 1; height: 20 }
    }

    RestartServerDialog {
        id: restartDialog
        objectName: "restartDialog"
        onConfirmed: content.controller.confirmRestart()
    }
}
