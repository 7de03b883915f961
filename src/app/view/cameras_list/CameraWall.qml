import QtQuick
import QtQuick.Controls
import Orvanto

// The cameras' live pictures side by side, a page at a time; only the page on screen plays.
Item {
    id: wallView

    required property CameraWallModel wall
    // The wall is on screen, its page in front.
    property bool active: true

    readonly property int spacing: 8
    readonly property int pagerHeight: wall.pageCount > 1 ? 48 : 0

    // A tile stays watchable down to about 280 by 150.
    onWidthChanged: fit()
    onHeightChanged: fit()
    function fit() {
        wall.fitColumns = Math.max(1, Math.min(4, Math.floor((width - spacing) / 288),
                                               Math.floor((height - 48 - spacing) / 158)))
    }

    Grid {
        id: grid
        objectName: "wallGrid"
        x: wallView.spacing
        y: wallView.spacing
        columns: wallView.wall.columns
        spacing: wallView.spacing

        // Whole pixels: pictures and their bars then meet exactly on every renderer.
        readonly property real cellWidth: Math.floor((wallView.width - wallView.spacing) / columns - wallView.spacing)
        readonly property real cellHeight: Math.floor((wallView.height - wallView.pagerHeight - wallView.spacing) / columns - wallView.spacing)

        Repeater {
            objectName: "wallTiles"
            model: wallView.wall
            delegate: CameraWallTile {
                id: tile
                // Qt 6.4's qmllint cannot see outer ids from a delegate.
                width: grid.cellWidth // qmllint disable unqualified
                height: grid.cellHeight // qmllint disable unqualified
                active: wallView.active // qmllint disable unqualified
                onClicked: wallView.wall.open(tile.index) // qmllint disable unqualified
            }
        }
    }

    Label {
        anchors.centerIn: parent
        visible: wallView.wall.count === 0
        text: qsTr("Aucune caméra connectée")
        color: Theme.grey600
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        height: wallView.pagerHeight
        visible: wallView.wall.pageCount > 1
        spacing: 8

        IconButton {
            objectName: "previousPage"
            accessibleName: qsTr("Page précédente")
            anchors.verticalCenter: parent.verticalCenter
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/keyboard_arrow_left_rounded.svg"
            enabled: wallView.wall.page > 0
            onClicked: wallView.wall.page = wallView.wall.page - 1
        }
        Label {
            objectName: "pageLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Page %1 / %2").arg(wallView.wall.page + 1).arg(wallView.wall.pageCount)
            color: Theme.grey700
        }
        IconButton {
            objectName: "nextPage"
            accessibleName: qsTr("Page suivante")
            anchors.verticalCenter: parent.verticalCenter
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/keyboard_arrow_right_rounded.svg"
            enabled: wallView.wall.page < wallView.wall.pageCount - 1
            onClicked: wallView.wall.page = wallView.wall.page + 1
        }
    }
}
