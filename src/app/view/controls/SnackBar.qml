import QtQuick

// A one-line message at the bottom of the window for a given time. Floating, over a picture: a
// box as wide as its message, above the bottom edge.
Rectangle {
    id: bar

    objectName: "snackBar"
    // A message is said as it shows: the bar is an alert whose name is the message.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text
    property alias text: label.text
    property bool floating: false

    function show(message, duration) { label.text = message; timer.interval = duration; visible = true; timer.restart() }

    visible: false
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: floating ? 24 : 0
    width: floating ? Math.min(parent.width - 48, label.implicitWidth + 32) : parent.width
    height: label.implicitHeight + (floating ? 24 : 28)
    radius: floating ? 4 : 0
    color: "#323232"
    z: 100

    PeerText {
        id: label
        objectName: "snackBarText"
        Accessible.ignored: true
        anchors.verticalCenter: parent.verticalCenter
        x: bar.floating ? 16 : 24
        width: parent.width - 2 * x
        color: "white"
        font.pixelSize: 14
        elide: bar.floating ? Text.ElideMiddle : Text.ElideRight
    }
    Timer {
        id: timer
        onTriggered: bar.visible = false
    }
}
