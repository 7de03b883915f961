import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

// The signed-in home screen: the customer's cameras and whether each answers.
RoutePage {
    id: page

    CamerasListModel {
        id: cameras
        objectName: "camerasModel"
        appState: AppState
        router: Navigation
    }

    Component.onCompleted: cameras.start()

    background: Rectangle { color: Theme.grey50 }

    header: MyAppBar {
        title: "Mes caméras"
        foregroundColor: "black"

        ToolButton {
            objectName: "drawerButton"
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/menu.svg"
            icon.color: "black"
            onClicked: drawer.open()
        }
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

    Label {
        objectName: "errorLabel"
        anchors.centerIn: parent
        visible: cameras.phase === "error"
        text: "Error: " + cameras.errorText
    }

    ListView {
        id: list
        objectName: "camerasList"
        width: Math.min(600, page.width)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        visible: cameras.phase === "list"
        model: cameras
        reuseItems: true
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
