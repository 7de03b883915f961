import QtQuick
import QtQuick.Controls
import Orvanto

RoutePage {
    id: page

    Label {
        objectName: "unknownRouteLabel"
        anchors.centerIn: parent
        text: "Unknown route: " + page.route
        font.pixelSize: 20
    }
}
