import QtQuick
import Qt5Compat.GraphicalEffects
import Orvanto

// The panel's round icon button. A motion button hands its presses to its gesture (tap, hold and
// their stops live in C++); a plain one runs `tapped` on a release before the long-press delay.
Item {
    id: button

    property string iconName
    property var gesture: null
    property color backgroundColor: Qt.rgba(0.5, 0.5, 0.5, 0.2)
    property int padding: 8
    property int margin: 4
    readonly property bool isPressed: gesture ? gesture.pressed : mouse.pressed

    signal tapped()
    signal longPressStarted()

    implicitWidth: 24 + 2 * padding + 2 * margin
    implicitHeight: implicitWidth

    Rectangle {
        id: circle
        objectName: "circle"
        anchors.fill: parent
        anchors.margins: button.margin
        radius: width / 2
        color: button.backgroundColor
        // Without the glow, a ring marks the press.
        layer.enabled: button.isPressed && Theme.drawsEffects(circle)
        border.width: button.isPressed && !layer.enabled ? 2 : 0
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.8)
        layer.effect: Glow {
            radius: 10
            spread: 0.5
            samples: 21
            color: Qt.rgba(0.5, 0.5, 0.5, 0.5)
        }

        Icon {
            anchors.centerIn: parent
            name: button.iconName
            color: "white"
        }
    }

    // A press held past the long-press delay is never a tap.
    Timer {
        id: longPress
        interval: 500
        onTriggered: button.longPressStarted()
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: button.gesture ? button.gesture.press() : longPress.restart()
        onReleased: {
            if (button.gesture)
                containsMouse ? button.gesture.release() : button.gesture.cancel()
            else if (longPress.running && containsMouse)
                button.tapped()
            longPress.stop()
        }
        onCanceled: button.gesture ? button.gesture.cancel() : longPress.stop()
    }
}
