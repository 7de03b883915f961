import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The main action: orange 700, white Montserrat 16/600, no shadow.
Button {
    id: control

    property bool loading: false

    leftPadding: 24
    rightPadding: 24
    topPadding: 16
    bottomPadding: 16
    topInset: 0
    bottomInset: 0
    font.family: Theme.formFont
    font.pixelSize: 16
    font.weight: 600
    font.capitalization: Font.MixedCase
    Material.elevation: 0
    Material.foreground: "white"
    Material.background: Theme.orange700

    background: Rectangle {
        radius: 6
        color: control.down ? Qt.darker(Theme.orange700, 1.15) : Theme.orange700
    }
    contentItem: Label {
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: control.text
        font: control.font
        // Transparent, not hidden: the button keeps its size while it waits.
        color: control.loading ? "transparent" : "white"

        BusyIndicator {
            objectName: "progress"
            anchors.centerIn: parent
            visible: control.loading
            running: control.loading
            width: 20
            height: 20
            padding: 0
            Material.accent: Theme.grey200
        }
    }

    FocusRing {
        shown: control.visualFocus
        radius: 8
    }
}
