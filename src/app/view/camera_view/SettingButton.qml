import QtQuick
import Orvanto

// The gear of the control panel: opens the settings sheet, and closes it again.
VideoControllerIconButton {
    iconName: "settings_outlined"
    onTapped: AppState.modalViewModel.toggleModalSettings()
}
