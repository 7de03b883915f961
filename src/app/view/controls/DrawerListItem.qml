import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One entry of the drawer: icon, title, chevron; hand cursor and ripple.
ItemDelegate {
    id: item

    property string title
    property url iconSource
    property color textColor: Theme.grey900

    text: title
    icon.source: iconSource
    icon.color: Theme.grey600
    width: parent ? parent.width : implicitWidth

    contentItem: Row {
        spacing: 16
        Image {
            source: item.iconSource
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            visible: item.iconSource.toString() !== ""
        }
        Label {
            text: item.title
            color: item.textColor
            font: item.font
            anchors.verticalCenter: parent.verticalCenter
            width: item.availableWidth - 24 - 24 - 32
            elide: Text.ElideRight
        }
        Label {
            text: "\u203A"
            font.pixelSize: 24
            color: Theme.grey600
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
