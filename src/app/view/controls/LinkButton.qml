import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button whose press highlight is the accent orange.
Button {
    flat: true
    font.capitalization: Font.MixedCase
    Material.elevation: 0
    Material.accent: Theme.orange700
}
