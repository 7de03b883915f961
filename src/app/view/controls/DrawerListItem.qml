import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// One entry of the drawer: icon, title, chevron; hand cursor and ripple.
ItemDelegate {
    id: item

    property string title
    property string iconName
    property color textColor: Theme.grey900

    text: title
    width: parent ? parent.width : implicitWidth
    focusPolicy: Qt.StrongFocus

    contentItem: Row {
        spacing: 16
        Icon {
            name: item.iconName
            color: Theme.grey600
            anchors.verticalCenter: parent.verticalCenter
            visible: item.iconName !== ""
        }
        Label {
            text: item.title
            color: item.textColor
            font: item.font
            anchors.verticalCenter: parent.verticalCenter
            width: item.availableWidth - 24 - 24 - 32
            elide: Text.ElideRight
        }
        Icon {
            name: "chevron_right"
            color: Theme.grey600
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    FocusRing {
        shown: item.visualFocus
        anchors.margins: 2
        radius: 8
    }
}
