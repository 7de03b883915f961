import QtQuick
import QtQuick.Controls
import Orvanto

// A collapsible section of the settings sheet: a tap on its header opens or closes it. It starts
// collapsed, and keeps its state while the sheet lives.
Column {
    id: section

    property string title
    property bool expanded: false
    default property alias content: body.data

    width: parent ? parent.width : 0

    ItemDelegate {
        id: header
        objectName: section.objectName + "Header"
        width: parent.width
        onClicked: section.expanded = !section.expanded
        focusPolicy: Qt.StrongFocus
        Accessible.name: section.title
        Accessible.description: section.expanded ? qsTr("Ouvert") : qsTr("Fermé")

        FocusRing {
            shown: header.visualFocus
            anchors.margins: 2
        }
        contentItem: Item {
            implicitHeight: 24

            Label {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: section.title
                color: "white"
                font.family: Theme.formFont
                font.pixelSize: 14
                font.weight: 600
            }
            Icon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more_rounded"
                color: "white"
                rotation: section.expanded ? 180 : 0
            }
        }
    }

    Column {
        id: body
        objectName: section.objectName + "Body"
        width: parent.width
        visible: section.expanded
    }
}
