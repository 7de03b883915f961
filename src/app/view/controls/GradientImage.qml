import QtQuick

// A full-bleed photo, anchored a little right of and below the centre, darkened towards the bottom.
Item {
    id: root

    property url source

    clip: true

    Image {
        id: image
        source: root.source
        fillMode: Image.Stretch
        readonly property real coverScale: implicitWidth > 0 && implicitHeight > 0
            ? Math.max(root.width / implicitWidth, root.height / implicitHeight) : 1
        width: implicitWidth * coverScale
        height: implicitHeight * coverScale
        // Alignment (0.2, 0.1) on a -1..1 scale: 60 % and 55 % of the spare space go left and up.
        x: (root.width - width) * 0.6
        y: (root.height - height) * 0.55
        asynchronous: false
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.9) }
        }
    }
}
