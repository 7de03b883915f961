import QtQuick
import Orvanto

// "Réglages": the camera's sound, picture and quality, its two relays and its restart, in a side
// sheet whose open state outlives the camera view.
SideSheet {
    id: modal

    // The camera view's; null until it knows its camera.
    property SettingModalController controller: null

    contentSource: Qt.resolvedUrl("SettingModalContent.qml")
    contentProperties: ({ controller: modal.controller })
    // Read from what the content is made with: opening builds it, never before its controller.
    open: contentProperties.controller ? contentProperties.controller.isSettingsOpen : false
    title: qsTr("Réglages")
    onCloseRequested: controller.toggleModalSettings()
}
