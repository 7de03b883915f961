import QtQuick

// A busy indicator that turns in steps, ten a second. The style's own turns at the display's rate,
// and each of its frames redraws the whole window: without a GPU that took the processor from the
// very stream whose picture it waited for.
Item {
    id: indicator

    property bool running: false
    property color color: "#757575"
    // The brightest dot; the ones behind it fade.
    property int step: 0

    implicitWidth: 48
    implicitHeight: 48

    Timer {
        interval: 100
        repeat: true
        running: indicator.running && indicator.visible
        onTriggered: indicator.step = (indicator.step + 1) % 8
    }

    Repeater {
        model: indicator.running ? 8 : 0

        Rectangle {
            required property int index
            readonly property real angle: index * Math.PI / 4
            readonly property int age: (8 + indicator.step - index) % 8 // qmllint disable unqualified

            width: 7
            height: 7
            radius: 3.5
            x: indicator.width / 2 - 3.5 + Math.sin(angle) * 15 // qmllint disable unqualified
            y: indicator.height / 2 - 3.5 - Math.cos(angle) * 15 // qmllint disable unqualified
            color: indicator.color // qmllint disable unqualified
            opacity: 1 - age * 0.11
        }
    }
}
