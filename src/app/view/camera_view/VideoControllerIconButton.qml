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
    // What a screen reader says of it; required, as the icon alone says nothing.
    required property string accessibleName
    property string accessibleDescription
    // A two-state button (the light, the automatic mode) tells its state.
    property bool checkable: false
    property bool checked: false
    // Space or Enter held on the focused button.
    property bool keyHeld: false
    readonly property bool isPressed: gesture ? gesture.pressed : mouse.pressed || keyHeld

    signal tapped()
    signal longPressStarted()

    implicitWidth: 24 + 2 * padding + 2 * margin
    implicitHeight: implicitWidth

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.focusable: true
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: {
        if (button.gesture) {
            button.gesture.press()
            button.gesture.release()
        } else {
            button.tapped()
        }
    }

    // The keyboard presses the button as the pointer does: a motion button's gesture takes the
    // press and the release, so a held key is a hold whose release sends the stop. The key's own
    // repeats are not presses.
    function isActivationKey(key) {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter
    }
    Keys.onPressed: (event) => {
        if (!isActivationKey(event.key) || event.modifiers !== Qt.NoModifier)
            return
        event.accepted = true
        if (event.isAutoRepeat || keyHeld)
            return
        keyHeld = true
        if (gesture)
            gesture.press()
    }
    Keys.onReleased: (event) => {
        if (!isActivationKey(event.key))
            return
        event.accepted = true
        if (event.isAutoRepeat || !keyHeld)
            return
        keyHeld = false
        if (gesture)
            gesture.release()
        else
            tapped()
    }
    // Tabbing away mid-press lets go: a hold ends with its stop.
    onActiveFocusChanged: {
        if (!activeFocus && keyHeld) {
            keyHeld = false
            if (gesture)
                gesture.cancel()
        }
    }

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

        FocusRing {
            shown: button.activeFocus
            radius: width / 2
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
