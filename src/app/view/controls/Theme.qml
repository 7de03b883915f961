pragma Singleton
import QtQuick
import Orvanto

// The colours (Material palette) and font families every screen shares, a camera status's colours,
// and what the renderer can draw.
QtObject {
    id: theme

    readonly property color orange: "#FF9800"
    readonly property color orange100: "#FFE0B2"
    readonly property color orange600: "#FB8C00"
    readonly property color orange700: "#F57C00"
    readonly property color orange900: "#E65100"
    readonly property color deepOrange: "#FF5722"
    readonly property color deepOrange900: "#BF360C"
    readonly property color green: "#4CAF50"
    readonly property color green50: "#E8F5E9"
    readonly property color brown200: "#BCAAA4"
    readonly property color red: "#F44336"
    readonly property color red50: "#FFEBEE"
    readonly property color grey50: "#FAFAFA"
    readonly property color grey200: "#EEEEEE"
    readonly property color grey300: "#E0E0E0"
    readonly property color grey500: "#9E9E9E"
    readonly property color grey600: "#757575"
    readonly property color grey700: "#616161"
    readonly property color grey900: "#212121"
    readonly property color nearBlack: "#1A1A1A"

    readonly property string bodyFont: "Inter"
    readonly property string formFont: "Montserrat"
    readonly property string titleFont: "League Spartan"

    // The colour carries the meaning; the tint, the lightest of the same colour, fills the badge
    // and the pill.
    function statusColour(status: int): color {
        return status === CameraStatus.Offline ? theme.red
             : status === CameraStatus.Checking ? theme.grey500 : theme.green
    }
    function statusTint(status: int): color {
        return status === CameraStatus.Offline ? theme.red50
             : status === CameraStatus.Checking ? theme.grey50 : theme.green50
    }

    // Qt Quick's software renderer has no shaders: there a layer's effect or a style's shadow
    // would hide what it decorates, so `item` goes without.
    function drawsEffects(item: Item): bool {
        return item.GraphicsInfo.api !== GraphicsInfo.Software
    }
    function elevation(item: Item, level: int): int {
        return theme.drawsEffects(item) ? level : 0
    }
}
