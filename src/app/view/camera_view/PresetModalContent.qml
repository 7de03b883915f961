import QtQuick
import Orvanto

// The presets sheet's cards. The sheet sizes what it holds to its own width: the margins are the
// column's padding.
Column {
    id: content

    required property PresetsController presets

    leftPadding: 16
    rightPadding: 16

    Repeater {
        model: content.presets.presetList

        PresetCard {
            required property int modelData

            width: parent.width - 32
            presetIndex: modelData
            // Qt 6.4's qmllint cannot see outer ids from a delegate.
            onSaveRequested: content.presets.setPreset(modelData) // qmllint disable unqualified
            onLoadRequested: content.presets.goToPreset(modelData) // qmllint disable unqualified
        }
    }
}
