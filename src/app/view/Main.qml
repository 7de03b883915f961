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

    Connections {
        target: Navigation
        function onWentTo(entryId, path, argument) { pages.replace(null, RouteTable.pageFor(path), { entryId: entryId, route: path, argument: argument }, StackView.Immediate) }
        function onOpened(entryId, path, argument) { pages.push(RouteTable.pageFor(path), { entryId: entryId, route: path, argument: argument }) }
        function onClosed() { pages.pop() }
    }
}
