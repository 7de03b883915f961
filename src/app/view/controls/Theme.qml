pragma Singleton
import QtQuick

// The colours (Material palette) and font families every screen shares.
QtObject {
    readonly property color orange: "#FF9800"
    readonly property color orange100: "#FFE0B2"
    readonly property color orange600: "#FB8C00"
    readonly property color orange700: "#F57C00"
    readonly property color orange900: "#E65100"
    readonly property color deepOrange: "#FF5722"
    readonly property color deepOrange900: "#BF360C"
    readonly property color green: "#4CAF50"
    readonly property color brown200: "#BCAAA4"
    readonly property color red: "#F44336"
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
}
