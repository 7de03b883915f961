import QtQuick
import QtQuick.Controls

// The drawer's heading.
Label {
    font.family: Theme.titleFont
    font.pixelSize: 32
    font.weight: 500
    color: Theme.grey600
}
