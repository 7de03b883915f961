import QtQuick
import Orvanto

// "Pré positions": the seven presets of a presets camera, in a side sheet that opens closed with
// each camera view.
SideSheet {
    id: modal

    // Null for a camera without presets: the sheet then never opens.
    property PresetsController presets: null

    open: presets ? presets.presetModalOpen.isOpen : false
    title: "Pré positions"
    onCloseRequested: presets.openPresetsMenu()

    // The sheet sizes what it holds to its own width: the margins are the column's padding.
    content: Column {
        leftPadding: 16
        rightPadding: 16

        Repeater {
            model: modal.presets ? modal.presets.presetList : [] // qmllint disable unqualified

            PresetCard {
                required property int modelData

                width: parent.width - 32
                presetIndex: modelData
                // The enclosing sheet, which the tool does not see from a delegate on Qt 6.4.
                onSaveRequested: modal.presets.setPreset(modelData) // qmllint disable unqualified
                onLoadRequested: modal.presets.goToPreset(modelData) // qmllint disable unqualified
            }
        }
    }
}
