import QtQuick
import QtQuick.Controls
import Orvanto

// "Réglages": the camera's sound, picture and quality, its two relays and its restart, in a side
// sheet whose open state outlives the camera view.
SideSheet {
    id: modal

    required property var camera

    open: settingsController.isSettingsOpen
    title: "Réglages"
    onCloseRequested: settingsController.toggleModalSettings()

    SettingModalController {
        id: settingsController
        objectName: "settingsController"
        appState: AppState
        camera: modal.camera
        router: Navigation
    }

    content: SettingModalContent {
        controller: settingsController // qmllint disable unqualified
    }
}
