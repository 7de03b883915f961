import QtQuick
import QtQuick.Controls
import Orvanto

// A sheet that slides in from the right edge over the whole window. While it is open a tap
// anywhere else runs `closeRequested` and reaches nothing beneath.
Item {
    id: sheet

    property bool open: false
    property string title
    // What the sheet holds, built when it first opens: a sheet that stays closed costs its page
    // nothing as it is built, and the camera's picture comes sooner. A file, made with these
    // properties.
    property url contentSource
    property var contentProperties: ({})
    // Once built, kept: closing and opening again must not lose what the sheet shows.
    property bool built: false

    onOpenChanged: {
        if (open)
            built = true
        takeFocus()
    }
    Component.onCompleted: if (open) built = true
    onBuiltChanged: body.setSource(contentSource, contentProperties)

    signal closeRequested()

    // The keyboard goes into the sheet as it opens and back to where it was as it closes; in
    // between, Tab goes round the sheet's own controls, as the pointer cannot leave it either.
    property Item focusBefore: null
    function takeFocus() {
        const window = sheet.Window.window
        if (!window)
            return
        if (open) {
            focusBefore = window.activeFocusItem
            closeButton.forceActiveFocus()
        } else if (holdsFocus() && focusBefore) {
            focusBefore.forceActiveFocus()
            focusBefore = null
        }
    }
    function holdsFocus() {
        const window = sheet.Window.window
        return inside(window ? window.activeFocusItem : null)
    }
    function inside(item) {
        for (; item; item = item.parent) {
            if (item === panel)
                return true
        }
        return false
    }
    // The sheet's controls in reading order, as Tab takes them.
    function controls(item, found) {
        if (!item.visible || !item.enabled)
            return found
        if (item.activeFocusOnTab)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            controls(item.children[i], found)
        return found
    }
    function moveFocus(step) {
        const list = controls(panel, [])
        let at = -1
        for (let item = sheet.Window.window.activeFocusItem; item && at < 0; item = item.parent)
            at = list.indexOf(item)
        const next = at < 0 ? (step > 0 ? 0 : list.length - 1) : (at + step + list.length) % list.length
        list[next].forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    Shortcut {
        sequence: "Tab"
        enabled: sheet.open
        onActivated: sheet.moveFocus(1)
    }
    Shortcut {
        sequences: ["Shift+Tab", "Backtab", "Shift+Backtab"]
        enabled: sheet.open
        onActivated: sheet.moveFocus(-1)
    }

    MouseArea {
        objectName: "outside"
        anchors.fill: parent
        visible: sheet.open
        onClicked: sheet.closeRequested()
    }

    Rectangle {
        id: panel
        objectName: "sheet"
        width: 400
        height: sheet.height - 10
        y: 5
        // 1 open, 0 closed; only a change of the open flag animates, never a resize.
        property real shown: sheet.open ? 1 : 0

        x: sheet.width - width - 5 + (1 - shown) * (sheet.width + 5)
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.8)
        // Out of sight, out of the keyboard's way.
        visible: shown > 0


        Behavior on shown {
            NumberAnimation { duration: 300 }
        }

        // Taps on the sheet itself stay on it.
        MouseArea { anchors.fill: parent }

        Item {
            id: header
            width: parent.width
            height: 56

            PeerText {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.title
                color: "white"
                font.family: Theme.formFont
                font.pixelSize: 16
                font.weight: 600
            }
            IconButton {
                id: closeButton
                objectName: "closeSheet"
                accessibleName: qsTr("Fermer")
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                icon.source: "qrc:/qt/qml/Orvanto/assets/icons/close_rounded.svg"
                icon.color: "white"
                onClicked: sheet.closeRequested()
            }
        }
        Rectangle {
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.grey700
        }

        Flickable {
            id: flick
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            // Only when it scrolls: a hidden bar would still take the presses at the right edge.
            ScrollBar.vertical: ScrollBar {
                policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            Loader {
                id: body
                width: parent.width
            }
        }
    }
}
