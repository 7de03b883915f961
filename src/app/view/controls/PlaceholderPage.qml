import QtQuick
import QtQuick.Controls

// A screen that is not built yet: it shows its route and the argument it was given.
RoutePage {
    id: page

    Column {
        anchors.centerIn: parent
        spacing: 12

        Label {
            objectName: "routeLabel"
            text: page.route
            font.pixelSize: 28
        }
        Label {
            objectName: "argumentLabel"
            text: page.argument === undefined ? "" : String(page.argument)
            font.pixelSize: 16
        }
    }
}
