import QtQuick
import Qt5Compat.GraphicalEffects

// A Material icon from the app's icon files, drawn in one colour.
Item {
    id: icon

    property string name
    property color color: Theme.grey600
    property int size: 24

    implicitWidth: size
    implicitHeight: size

    Image {
        id: image
        anchors.fill: parent
        source: icon.name === "" ? "" : "qrc:/qt/qml/Orvanto/assets/icons/" + icon.name + ".svg"
        sourceSize.width: icon.size * 2
        sourceSize.height: icon.size * 2
        visible: false
    }
    ColorOverlay {
        anchors.fill: image
        source: image
        color: icon.color
    }
}
