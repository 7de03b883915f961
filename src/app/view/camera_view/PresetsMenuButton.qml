import QtQuick
import Orvanto

// Opens and closes the presets sheet.
VideoControllerIconButton {
    required property PresetsController controller

    iconName: "tune_rounded"
    gesture: controller ? controller.button : null
}
