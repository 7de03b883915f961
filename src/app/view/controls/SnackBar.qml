import QtQuick

// A one-line message at the bottom of the window for a given time.
Rectangle {
    id: bar

    objectName: "snackBar"
    property alias text: label.text

    function show(message, duration) { label.text = message; timer.interval = duration; visible = true; timer.restart() }

    visible: false
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: label.implicitHeight + 28
    color: "#323232"
    z: 100

    PeerText {
        id: label
        objectName: "snackBarText"
        anchors.verticalCenter: parent.verticalCenter
        x: 24
        width: parent.width - 48
        color: "white"
        font.pixelSize: 14
        elide: Text.ElideRight
    }
    Timer {
        id: timer
        onTriggered: bar.visible = false
    }
}
