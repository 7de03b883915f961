import QtQuick
import QtQuick.Controls
import Orvanto

// "Réglages": the camera's sound, picture and quality, its two relays and its restart, in a side
// sheet whose open state outlives the camera view.
SideSheet {
    id: modal

    required property var camera

    function restartServerDialogBuilder() { restartDialog.open() }

    open: controller.isSettingsOpen
    title: "Réglages"
    onCloseRequested: controller.toggleModalSettings()

    SettingModalController {
        id: controller
        objectName: "settingsController"
        appState: AppState
        camera: modal.camera
        router: Navigation
        onRestartConfirmationRequested: modal.restartServerDialogBuilder()
    }

    SettingSection {
        objectName: "videoSection"
        title: "Réglages vidéo & audio"

        SettingToggle {
            objectName: "sound"
            value: !controller.isMuted
            trueIcon: "volume_up_rounded"
            falseIcon: "volume_off_rounded"
            trueLabel: "Actif"
            falseLabel: "Inactif"
            onToggled: controller.toggleIsMuted()
        }
        SettingToggle {
            objectName: "picture"
            value: controller.isFullScreen
            trueIcon: "fullscreen_rounded"
            falseIcon: "fullscreen_exit_rounded"
            trueLabel: "Plein écran"
            falseLabel: "Affichage par défaut"
            onToggled: controller.toggleFullScreen()
        }
        SettingVideoQuality {
            controller: controller
        }
        Item { width: 1; height: 24 }
    }

    SettingSection {
        objectName: "otherSection"
        title: "Autres actions"

        SettingSwitch {
            objectName: "action1"
            visible: controller.hasRelays
            value: controller.action1
            label: "Action 1"
            onToggled: controller.toggleRelay(0)
        }
        SettingSwitch {
            objectName: "action2"
            visible: controller.hasRelays
            value: controller.action2
            label: "Action 2"
            onToggled: controller.toggleRelay(1)
        }
        Item { width: 1; height: 20 }
        AlertButton {
            id: restartButton
            objectName: "restartButton"
            x: 16
            text: "Redémarrer la caméra"
            onClicked: controller.restart()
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
        onConfirmed: controller.confirmRestart()
    }
}
