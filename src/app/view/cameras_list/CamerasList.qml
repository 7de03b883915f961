import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

// The signed-in home screen: the customer's cameras and whether each answers.
RoutePage {
    id: page

    accessibleName: qsTr("Mes caméras")

    CamerasListModel {
        id: cameras
        objectName: "camerasModel"
        appState: AppState
        router: Navigation
    }

    CameraWallModel {
        id: wallModel
        objectName: "wallModel"
        source: cameras
    }

    Component.onCompleted: {
        cameras.start()
        wallModel.start()
    }

    background: Rectangle { color: Theme.grey50 }

    header: MyAppBar {
        title: qsTr("Mes caméras")
        foregroundColor: "black"

        IconButton {
            objectName: "drawerButton"
            accessibleName: qsTr("Menu")
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/menu.svg"
            icon.color: "black"
            onClicked: drawer.open()
        }

        trailingActions: [
            IconButton {
                id: layoutButton
                objectName: "layoutButton"
                accessibleName: qsTr("Disposition")
                visible: wallModel.shown
                icon.source: "qrc:/qt/qml/Orvanto/assets/icons/tune_rounded.svg"
                icon.color: "black"
                ToolTip.visible: hovered
                //: How many pictures the camera wall shows at once
                ToolTip.text: qsTr("Disposition")
                onClicked: layoutMenu.open()

                Menu {
                    id: layoutMenu
                    objectName: "layoutMenu"
                    y: parent.height
                    Material.elevation: Theme.elevation(layoutButton, 8)
                    Repeater {
                        model: [
                            //: Wall layout chosen from the number of cameras
                            { columns: 0, text: qsTr("Automatique") },
                            { columns: 1, text: qsTr("1 caméra") },
                            { columns: 2, text: "2 × 2" },
                            { columns: 3, text: "3 × 3" },
                            { columns: 4, text: "4 × 4" }
                        ]
                        MenuItem {
                            required property var modelData
                            text: modelData.text
                            checkable: true
                            checked: wallModel.layout === modelData.columns // qmllint disable unqualified
                            onTriggered: wallModel.layout = modelData.columns // qmllint disable unqualified
                        }
                    }
                }
            },
            IconButton {
                objectName: "wallButton"
                accessibleName: wallModel.shown ? qsTr("Liste des caméras") : qsTr("Mur d'images")
                icon.source: "qrc:/qt/qml/Orvanto/assets/icons/"
                             + (wallModel.shown ? "view_list" : "grid_view") + ".svg"
                icon.color: "black"
                ToolTip.visible: hovered
                ToolTip.text: wallModel.shown ? qsTr("Liste des caméras") : qsTr("Mur d'images")
                onClicked: wallModel.shown = !wallModel.shown
            }
        ]
    }

    MainApplicationDrawer {
        id: drawer
        objectName: "drawer"
        page: page
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: cameras.phase === "loading"
        running: visible
    }

    PeerText {
        objectName: "errorLabel"
        anchors.centerIn: parent
        visible: cameras.phase === "error"
        text: qsTr("Error: %1").arg(cameras.errorText)
    }

    ListView {
        id: list
        objectName: "camerasList"
        width: Math.min(600, page.width)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        visible: cameras.phase === "list" && !wallModel.shown
        model: cameras
        reuseItems: true
        // One stop of Tab; the arrows go from card to card.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.name: qsTr("Mes caméras")
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: CameraCard {
            id: card
            width: ListView.view.width
            onTapped: ListView.view.model.open(card.index)
        }

        // Pulling past the top by more than the indicator's height asks for a refresh.
        onDragEnded: if (contentY < originY - 64) cameras.refresh()
    }

    // Made only while shown: each tile holds a player of its own.
    Loader {
        anchors.fill: parent
        active: cameras.phase === "list" && wallModel.shown
        sourceComponent: CameraWall {
            objectName: "cameraWall"
            wall: wallModel // qmllint disable unqualified
            // Nothing plays behind the camera view.
            active: page.StackView.status === StackView.Active // qmllint disable unqualified
        }
    }

    BusyIndicator {
        objectName: "refreshIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 40
        height: 40
        visible: cameras.refreshing || list.contentY < list.originY - 16
        running: visible
    }
}
