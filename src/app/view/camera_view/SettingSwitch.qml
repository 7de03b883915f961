import QtQuick
import QtQuick.Controls
import Orvanto

// An on/off switch with its label. It shows `value` only: a change of it runs `toggled`, and the
// switch moves once the state has.
Row {
    id: setting

    property bool value: false
    property string label

    signal toggled()

    leftPadding: 8
    rightPadding: 8
    spacing: 8

    Switch {
        id: control
        objectName: setting.objectName + "Switch"
        anchors.verticalCenter: parent.verticalCenter
        checkable: false
        checked: setting.value
        onClicked: setting.toggled()
        Accessible.name: setting.label

        FocusRing {
            shown: control.visualFocus
            radius: height / 2
        }

        indicator: Rectangle {
            x: control.leftPadding
            y: (control.height - height) / 2
            implicitWidth: 40
            implicitHeight: 20
            radius: 10
            color: control.checked ? Theme.green : Qt.rgba(1, 1, 1, 0.2)

            Rectangle {
                x: control.checked ? parent.width - width - 2 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 8
                color: "white"
            }
        }
    }
    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: setting.label
        color: Theme.orange100
        font.family: Theme.formFont
        font.pixelSize: 12
        font.weight: 400
    }
}
