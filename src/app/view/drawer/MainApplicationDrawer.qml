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

    DrawerMenu {
        id: menu
        appState: AppState
        router: Navigation
    }

    onAboutToShow: {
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

    ScrollView {
        anchors.fill: parent
        anchors.bottomMargin: version.height + 16
        contentWidth: availableWidth

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 24
            bottomPadding: 24

            DrawerTitle { text: "Paramètres" }
            Item { width: 1; height: 14 }
            DrawerProfile { width: parent.width }
            Item { width: 1; height: 24 }

            Rectangle {
                width: parent.width
                height: entries.height
                radius: 16
                color: "white"
                clip: true

                Column {
                    id: entries
                    width: parent.width

                    Repeater {
                        model: menu.entries

                        Column {
                            id: entry
                            required property var modelData
                            required property int index
                            width: parent ? parent.width : 0

                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.grey200
                                visible: entry.index > 0
                            }
                            DrawerListItem {
                                objectName: "drawer_" + entry.modelData.action
                                title: entry.modelData.title
                                iconName: entry.modelData.icon
                                onClicked: entry.modelData.action === "camerasList" ? drawer.goToCameras() : menu.run(entry.modelData.action)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
            DrawerLogout {
                width: parent.width
                onClicked: {
                    drawer.close()
                    WebCookies.deleteAllCookies()
                    menu.logout()
                }
            }
        }
    }

    Label {
        id: version
        objectName: "versionText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: menu.versionText
        color: Theme.grey600
    }

    function goToCameras() {
        drawer.close()
        menu.run("camerasList")
    }
}
