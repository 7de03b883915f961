import QtQuick
import QtQuick.Controls

// The label above a form field.
Label {
    font.family: Theme.formFont
    font.pixelSize: 14
    font.weight: 500
    color: Theme.grey700
}
