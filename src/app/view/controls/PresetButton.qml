import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A preset position: primary is filled orange, secondary is white bordered in orange.
Button {
    id: control

    property bool primary: true

    padding: 8
    topInset: 0
    bottomInset: 0
    Material.elevation: 0

    background: Rectangle {
        radius: 6
        color: control.primary ? Theme.orange700 : "white"
        border.width: control.primary ? 0 : 1
        border.color: Theme.orange700
        opacity: control.down ? 0.8 : 1
    }
    contentItem: Label {
        text: control.text
        font: control.font
        color: control.primary ? "white" : control.Material.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {
        shown: control.visualFocus
        radius: 8
    }
}
