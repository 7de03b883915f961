import QtQuick
import Orvanto

// The light of a light camera: a filled bulb on orange while the light is shown on.
VideoControllerIconButton {
    required property LightController controller

    readonly property bool isLightOn: controller ? controller.isLightOn : false

    iconName: isLightOn ? "lightbulb" : "lightbulb_outlined"
    backgroundColor: isLightOn ? Theme.orange : Qt.rgba(0.5, 0.5, 0.5, 0.2)
    gesture: controller ? controller.button : null
    checkable: true
    checked: isLightOn
}
