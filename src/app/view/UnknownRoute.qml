import QtQuick
import QtQuick.Controls
import Orvanto

RoutePage {
    id: page

    accessibleName: "Orvanto+"

    Label {
        objectName: "unknownRouteLabel"
        anchors.centerIn: parent
        text: qsTr("Unknown route: %1").arg(page.route)
        font.pixelSize: 20
    }
}
