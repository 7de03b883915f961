import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The outlined text field of the forms; a password field carries its own show/hide eye.
Column {
    id: input

    property alias text: field.text
    property alias hint: field.placeholderText
    property bool password: false
    property url suffixIcon
    property int inputHints: Qt.ImhNone
    property string autofillHint
    property string errorText
    property bool obscured: true
    property alias field: field
    // The field's name for a screen reader: what the label above it says.
    property string accessibleName

    signal accepted()

    spacing: 4

    TextField {
        id: field
        objectName: "field"
        width: input.width
        leftPadding: 16
        rightPadding: suffix.visible ? suffix.width + 8 : 16
        topPadding: 12
        bottomPadding: 12
        echoMode: input.password && input.obscured ? TextInput.Password : TextInput.Normal
        inputMethodHints: input.inputHints
        placeholderTextColor: Theme.grey500
        font.family: text.length > 0 ? Theme.bodyFont : Theme.formFont
        font.pixelSize: 14
        font.weight: text.length > 0 ? Font.Normal : 500
        selectByMouse: true
        Material.accent: input.errorText !== "" ? Material.color(Material.Red) : Theme.orange700
        onAccepted: input.accepted()
        Accessible.name: input.accessibleName
        // Qt Quick 6.4 gives a password field no name at all, lest it tell the password: its
        // description carries what it is.
        Accessible.description: description()
        // The field writes its placeholder there as it completes: written again after.
        Component.onCompleted: Accessible.description = Qt.binding(description)
        function description() {
            return input.errorText !== "" ? input.errorText : input.password ? input.accessibleName : ""
        }

        background: Rectangle {
            radius: 8
            color: "white"
            border.width: field.activeFocus ? 2 : 1
            border.color: input.errorText !== "" ? Theme.red
                : field.activeFocus ? Theme.orange700 : Theme.grey500
        }

        ToolButton {
            id: suffix
            objectName: "eye"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: input.password || String(input.suffixIcon) !== ""
            // Reached by Tab, but a click leaves the focus in the field.
            focusPolicy: Qt.TabFocus
            Accessible.name: input.obscured ? qsTr("Afficher le mot de passe") : qsTr("Masquer le mot de passe")
            icon.source: input.password
                ? (input.obscured ? "qrc:/qt/qml/Orvanto/assets/icons/visibility.svg"
                                  : "qrc:/qt/qml/Orvanto/assets/icons/visibility_off.svg")
                : input.suffixIcon
            icon.color: Theme.grey600
            enabled: input.password
            onClicked: input.obscured = !input.obscured

            FocusRing {
                shown: suffix.visualFocus
                radius: width / 2
            }
        }
    }
    Label {
        objectName: "error"
        // Said as it appears.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        visible: input.errorText !== ""
        text: input.errorText
        color: Theme.red
        leftPadding: 16
        font.pixelSize: 12
    }
}
