import QtQuick
import QtQuick.Controls
import Orvanto

// A button that shows only an icon. Its name is required: it is all a screen reader can say of it.
ToolButton {
    id: control

    required property string accessibleName

    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName

    FocusRing {
        shown: control.visualFocus
        radius: width / 2
    }
}
