import QtQuick
import QtQuick.Controls
import Orvanto

// A two-state round button with its label; orange marks the state that is on. A tap on the button
// or on the label runs `toggled` once.
Row {
    id: toggle

    property bool value: false
    property string trueIcon
    property string falseIcon
    property string trueLabel
    property string falseLabel
    property color falseBackground: Qt.rgba(0.5, 0.5, 0.5, 0.2)
    required property string accessibleName

    signal toggled()

    spacing: 8

    VideoControllerIconButton {
        objectName: toggle.objectName + "Button"
        padding: 12
        iconName: toggle.value ? toggle.trueIcon : toggle.falseIcon
        backgroundColor: toggle.value ? Theme.orange : toggle.falseBackground
        onTapped: toggle.toggled()
        accessibleName: toggle.accessibleName
        accessibleDescription: label.text
        checkable: true
        checked: toggle.value
    }
    Label {
        id: label
        objectName: toggle.objectName + "Label"
        anchors.verticalCenter: parent.verticalCenter
        text: toggle.value ? toggle.trueLabel : toggle.falseLabel
        color: Theme.orange100
        font.family: Theme.formFont
        font.pixelSize: 12
        font.weight: 400

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: toggle.toggled()
        }
    }
}
