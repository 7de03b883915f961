import QtQuick
import Orvanto

// Where the keyboard is: an orange ring around the control that has the focus. Shown only for a
// focus the keyboard gave, so that a click changes nothing on screen.
Rectangle {
    property bool shown: false

    anchors.fill: parent
    anchors.margins: -2
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.orange700
    z: 100
}
