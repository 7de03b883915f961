import QtQuick
import Orvanto

RoutePage {
    id: page

    accessibleName: "Orvanto+"

    GradientImage {
        anchors.fill: parent
        source: "qrc:/qt/qml/Orvanto/lib/assets/welcome.png"
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 24

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/qt/qml/Orvanto/lib/assets/logo_text.png"
            width: 204
            fillMode: Image.PreserveAspectFit
            mipmap: true
        }
        MainButton {
            objectName: "signinButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 232
            text: qsTr("Se connecter")
            onClicked: Navigation.open("/signin")
        }
    }
}
