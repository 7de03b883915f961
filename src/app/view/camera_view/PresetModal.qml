import QtQuick
import Orvanto

// "Pré positions": the seven presets of a presets camera, in a side sheet that opens closed with
// each camera view.
SideSheet {
    id: modal

    // Null for a camera without presets: the sheet then never opens.
    property PresetsController presets: null

    open: presets ? presets.presetModalOpen.isOpen : false
    //: Stored positions of the camera's head, recalled with one tap
    title: qsTr("Pré positions")
    onCloseRequested: presets.openPresetsMenu()

    contentSource: Qt.resolvedUrl("PresetModalContent.qml")
    contentProperties: ({ presets: modal.presets })
}
