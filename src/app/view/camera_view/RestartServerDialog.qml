import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvanto

// Asks before the camera's server restarts. "Annuler" and a tap outside close it and send
// nothing; "Redémarrer" runs `confirmed`.
Dialog {
    id: dialog

    signal confirmed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Opened, it takes the keyboard: Tab goes between its two buttons.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    // The question wraps at 400 pixels.
    contentWidth: Math.min(contentItem.implicitWidth, 400)

    background: Rectangle {
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    contentItem: Label {
        objectName: "restartQuestion"
        text: qsTr("Êtes-vous sûr de vouloir redémarrer la caméra ?")
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.family: Theme.formFont
        font.pixelSize: 18
        font.weight: 600
    }

    footer: RowLayout {
        spacing: 12

        Button {
            id: cancelButton
            objectName: "restartCancel"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.leftMargin: 24
            Layout.bottomMargin: 24
            text: qsTr("Annuler")
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: Theme.brown200
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.width: 1
                border.color: Theme.brown200
            }
            onClicked: dialog.close()

            FocusRing {
                shown: cancelButton.visualFocus
                radius: 8
            }
        }
        Button {
            id: confirmButton
            objectName: "restartConfirm"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.rightMargin: 24
            Layout.bottomMargin: 24
            text: qsTr("Redémarrer")
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: "white"
            background: Rectangle {
                radius: 8
                color: Theme.red
            }
            onClicked: {
                dialog.close()
                dialog.confirmed()
            }

            FocusRing {
                shown: confirmButton.visualFocus
                radius: 8
            }
        }
    }
}
