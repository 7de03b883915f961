import QtQuick
import QtQuick.Controls
import Orvanto

// A preset button: `primary` is filled orange with white content, `secondary` white with deep
// orange content; the label, if any, stands before the icon.
PresetButton {
    id: button

    property string variant: "primary"
    property string label
    property string iconName
    readonly property color contentColor: primary ? "white" : Theme.deepOrange

    primary: variant === "primary"

    contentItem: Row {
        spacing: button.label === "" ? 0 : 7

        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.label !== ""
            text: button.label
            color: button.contentColor
            font.family: Theme.formFont
            font.pixelSize: 14
            font.weight: 600
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            color: button.contentColor
        }
    }
}
