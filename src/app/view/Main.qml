import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

ApplicationWindow {
    id: window

    property string initialRoute

    width: 1280
    height: 800
    title: "Orvanto+"
    font.family: "Inter"
    Material.theme: Material.Light
    Material.accent: Material.color(Material.Orange, Material.Shade700)
    Material.primary: Material.color(Material.Orange, Material.Shade700)

    StackView {
        id: pages
        objectName: "pages"
        anchors.fill: parent
    }

    // Pages change at once, as a desktop application's views do. A slide and fade redraws the
    // whole window a dozen times; without a GPU that takes the processor from the camera's stream
    // just as it starts.
    Connections {
        target: Navigation
        function onWentTo(entryId, path, argument) { pages.replace(null, RouteTable.pageFor(path), { entryId: entryId, route: path, argument: argument }, StackView.Immediate) }
        function onOpened(entryId, path, argument) { pages.push(RouteTable.pageFor(path), { entryId: entryId, route: path, argument: argument }, StackView.Immediate) }
        function onClosed() { pages.pop(StackView.Immediate) }
    }
}
