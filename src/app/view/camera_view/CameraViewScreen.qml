import QtQuick
import QtQuick.Controls
import Orvanto

// The camera view: its title bar for now; the video and the controls come next.
RoutePage {
    id: page

    readonly property cameraStateHandle camera: page.argument

    header: MyAppBar {
        title: page.camera.title
        foregroundColor: "black"

        ToolButton {
            objectName: "backButton"
            icon.source: "qrc:/qt/qml/Orvanto/assets/icons/arrow_back.svg"
            icon.color: "black"
            onClicked: Navigation.close()
        }
    }

    Label {
        objectName: "cameraTitle"
        anchors.centerIn: parent
        text: page.camera.title + " · " + page.camera.type
        font.pixelSize: 20
    }
}
