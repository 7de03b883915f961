import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvanto

// One preset of the sheet, shown from Position 1: store the camera's position in it, or move there.
Item {
    id: card

    required property int presetIndex

    signal saveRequested()
    signal loadRequested()

    implicitHeight: row.implicitHeight + 48

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16

        Label {
            Layout.fillWidth: true
            //: A stored camera position and its number, 1 to 7
            text: qsTr("Position %1").arg(card.presetIndex + 1)
            color: "white"
            font.family: Theme.formFont
            font.pixelSize: 14
            font.weight: 600
        }
        PresetsButton {
            objectName: "save" + card.presetIndex
            variant: "secondary"
            iconName: "save_outlined"
            Accessible.name: qsTr("Enregistrer la position %1").arg(card.presetIndex + 1)
            onClicked: card.saveRequested()
        }
        PresetsButton {
            objectName: "load" + card.presetIndex
            variant: "primary"
            //: Moves the camera to this stored position
            label: qsTr("Charger")
            iconName: "cached_rounded"
            Accessible.name: qsTr("Charger la position %1").arg(card.presetIndex + 1)
            onClicked: card.loadRequested()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 2
        color: Theme.grey300
    }
}
