import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A dangerous action: red, white Montserrat 16/600.
Button {
    id: control

    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    topInset: 0
    bottomInset: 0
    font.family: Theme.formFont
    font.pixelSize: 16
    font.weight: 600
    font.capitalization: Font.MixedCase
    Material.elevation: 0

    background: Rectangle {
        radius: 6
        color: control.down ? Qt.darker(Theme.red, 1.15) : Theme.red
    }
    contentItem: Label {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {
        shown: control.visualFocus
        radius: 8
    }
}
