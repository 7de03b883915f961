import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanto

// One camera and its reachability; the whole card takes the tap.
Item {
    id: card

    required property int index
    required property string title
    required property string type
    required property string statusText
    required property int status
    required property bool openable

    signal tapped()

    implicitHeight: panel.height + 20

    // One entry of the list for the keyboard and a screen reader: the arrows go from card to
    // card, Space or Enter opens it; its status is read after its title, and again as it changes.
    focus: ListView.isCurrentItem
    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.description: statusText
    Accessible.focusable: true
    Accessible.selected: ListView.isCurrentItem
    Accessible.onPressAction: card.tapped()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                card.tapped()
        }
    }

    Rectangle {
        id: panel
        objectName: "cameraCard"
        x: 20
        y: 10
        width: card.width - 40
        height: 76
        radius: 12
        color: "white"
        // Without shaders (Qt Quick's software renderer), an outline in place of the shadow.
        border.width: shadow.visible ? 0 : 1
        border.color: Qt.rgba(0, 0, 0, 0.08)

        // Drawn from the rectangle's shape: no layer to render and no shader to build per card.
        RectangularGlow {
            id: shadow
            visible: Theme.drawsEffects(panel)
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            glowRadius: 6
            cornerRadius: panel.radius + glowRadius
            color: Qt.rgba(0, 0, 0, 0.11)
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            StatusBadge {
                status: card.status
                anchors.verticalCenter: parent.verticalCenter
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Row {
                    spacing: 8

                    PeerText {
                        objectName: "cardTitle"
                        text: card.title
                        font.family: Theme.formFont
                        font.pixelSize: 16
                        font.weight: 600
                        color: Theme.nearBlack
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        width: Math.min(implicitWidth, panel.width - 120 - typeLabel.width)
                    }
                    PeerText {
                        id: typeLabel
                        text: card.type
                        font.family: Theme.formFont
                        font.pixelSize: 12
                        font.weight: 400
                        color: Theme.grey600
                        anchors.baseline: parent.children[0].baseline
                    }
                }
                StatusPill {
                    status: card.status
                    text: card.statusText
                    textName: "cardStatus"
                }
            }
        }

        TapHandler {
            onTapped: card.tapped()
        }

        FocusRing {
            shown: card.activeFocus
            radius: panel.radius + 2
        }
        HoverHandler {
            cursorShape: card.openable ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
