import QtQuick
import QtQuick.Controls
import Orvanto

// Base of every screen: the route it was opened with and its argument.
Page {
    id: routePage

    property int entryId: 0
    property string route
    property var argument
    // What a screen reader calls the screen as it comes; each screen says it.
    required property string accessibleName

    Accessible.name: accessibleName

    // The router dropped this page's route. Sent at once, before any transition out: what a page
    // must do on leaving cannot wait for an animation that the next navigation may cut short.
    signal routeClosed()

    Connections {
        target: Navigation.routeObserver
        function onDidClose(entryId) {
            if (entryId === routePage.entryId)
                routePage.routeClosed()
        }
    }
}
