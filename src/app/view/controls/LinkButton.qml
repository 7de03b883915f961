import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text button whose press highlight is the accent orange.
Button {
    flat: true
    Material.elevation: 0
    Material.accent: Theme.orange700
    Material.rippleColor: Qt.rgba(0.96, 0.49, 0, 0.2)
}
