import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvanto

// The drawer of the signed-in screens: profile, menu, sign-out and version.
Drawer {
    id: drawer

    // The screen that holds the drawer: a page opened over it hides the drawer until it closes.
    required property Item page
    property bool reopen: false

    width: Math.min(360, page.width * 0.85)
    height: page.height
    edge: Qt.LeftEdge
    background: Rectangle { color: Theme.grey50 }
    // Opened, it takes the keyboard: Tab goes through its entries, Escape closes it.
    focus: true

    DrawerMenu {
        id: menu
        appState: AppState
        router: Navigation
        cookies: WebCookies
    }

    onAboutToShow: {
        if (!content.item)
            content.setSource("DrawerContent.qml", { menu: menu })
        menu.getVersion()
        AppState.userViewModel.refreshHelpdeskCredentials()
    }

    readonly property int pageStatus: page.StackView.status
    onPageStatusChanged: {
        if (pageStatus === StackView.Deactivating && opened) {
            reopen = true
            close()
        } else if (pageStatus === StackView.Active && reopen) {
            reopen = false
            open()
        }
    }

    // Built when first shown: every signed-in page has a drawer, and most are never opened.
    Loader {
        id: content
        anchors.fill: parent
    }
    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onCamerasRequested() { drawer.goToCameras() }
        function onLogoutRequested() {
            drawer.close()
            menu.logout()
        }
    }

    function goToCameras() {
        drawer.close()
        menu.run("camerasList")
    }
}
