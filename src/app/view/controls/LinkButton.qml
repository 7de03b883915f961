import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button whose press highlight is the accent orange.
Button {
    id: control

    flat: true
    font.capitalization: Font.MixedCase
    Material.elevation: 0
    Material.accent: Theme.orange700

    FocusRing {
        shown: control.visualFocus
        radius: 8
    }
}
