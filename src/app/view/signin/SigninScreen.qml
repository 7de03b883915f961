import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Orvanto

RoutePage {
    id: page

    accessibleName: qsTr("Connectez-vous")

    SigninForm {
        id: form
        router: Navigation
        userViewModel: AppState.userViewModel
        onSnackBar: (text, duration) => snackBar.show(text, duration)
    }

    GradientImage {
        anchors.fill: parent
        source: "qrc:/qt/qml/Orvanto/lib/assets/welcome.png"
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: card
            objectName: "card"
            width: Math.min(500, scroller.width - 48)
            height: content.implicitHeight + 48
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - height) / 2)
            radius: 16
            color: "white"
            layer.enabled: Theme.drawsEffects(card)
            border.width: layer.enabled ? 0 : 1
            border.color: Qt.rgba(0, 0, 0, 0.1)
            layer.effect: DropShadow {
                verticalOffset: 5
                radius: 20
                samples: 41
                color: Qt.rgba(0, 0, 0, 0.1)
            }

            Column {
                id: content
                x: 24
                y: 24
                width: card.width - 48
                spacing: 0

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Connectez-vous")
                    font.family: Theme.titleFont
                    font.pixelSize: 32
                    font.weight: 600
                    color: Theme.grey900
                }
                Item { width: 1; height: 24 }
                FormLabel { text: qsTr("Identifiant / Email") }
                Item { width: 1; height: 8 }
                Input {
                    id: identifier
                    objectName: "identifier"
                    accessibleName: qsTr("Identifiant / Email")
                    width: parent.width
                    hint: qsTr("Entrez votre email")
                    inputHints: Qt.ImhEmailCharactersOnly
                    autofillHint: "email"
                    errorText: form.identifierError
                    onAccepted: form.onPressSubmit(identifier.text, password.text)
                    KeyNavigation.tab: password.field
                    Component.onCompleted: identifier.field.forceActiveFocus()
                }
                Item { width: 1; height: 16 }
                FormLabel { text: qsTr("Mot de passe") }
                Item { width: 1; height: 8 }
                Input {
                    id: password
                    objectName: "password"
                    accessibleName: qsTr("Mot de passe")
                    width: parent.width
                    hint: "••••••••"
                    password: true
                    inputHints: Qt.ImhHiddenText | Qt.ImhNoPredictiveText
                    autofillHint: "password"
                    errorText: form.passwordError
                    onAccepted: form.onPressSubmit(identifier.text, password.text)
                }
                Item { width: 1; height: 16 }
                LinkButton {
                    objectName: "passwordForgot"
                    text: qsTr("Mot de passe oublié ?")
                    Material.foreground: Theme.deepOrange900
                    leftPadding: 8
                    rightPadding: 8
                    onClicked: form.onPressPasswordForgot()
                }
                Item { width: 1; height: 24 }
                MainButton {
                    objectName: "submit"
                    width: parent.width
                    text: qsTr("Se connecter")
                    loading: form.loading
                    onClicked: form.onPressSubmit(identifier.text, password.text)
                }
            }
        }
    }

    SnackBar {
        id: snackBar
    }
}
