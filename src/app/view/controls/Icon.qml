import QtQuick
import QtQuick.Controls.impl

// A Material icon from the app's icon files, drawn in one colour. The colour is painted into the
// image once, on the processor: no shader, so it shows with every renderer, the software one too.
Item {
    id: icon

    property string name
    property color color: Theme.grey600
    property int size: 24

    implicitWidth: size
    implicitHeight: size

    IconImage {
        anchors.fill: parent
        source: icon.name === "" ? "" : "qrc:/qt/qml/Orvanto/assets/icons/" + icon.name + ".svg"
        // At the size it is shown: the image scales an SVG by the screen's pixel ratio itself, and
        // a larger picture is scaled down again at every frame the software renderer draws.
        sourceSize.width: icon.size
        sourceSize.height: icon.size
        color: icon.color
    }
}
