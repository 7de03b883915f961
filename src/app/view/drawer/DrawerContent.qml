import QtQuick
import QtQuick.Controls
import Orvanto

// What the drawer shows: profile, menu, sign-out and version.
Item {
    id: content

    required property DrawerMenu menu

    signal camerasRequested()
    signal logoutRequested()

    ScrollView {
        anchors.fill: parent
        anchors.bottomMargin: version.height + 16
        contentWidth: availableWidth

        Column {
            x: 16
            width: parent.width - 32
            topPadding: 24
            bottomPadding: 24

            DrawerTitle { text: qsTr("Paramètres") }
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
                        model: content.menu.entries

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
                                onClicked: entry.modelData.action === "camerasList" ? content.camerasRequested() : content.menu.run(entry.modelData.action)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
            DrawerLogout {
                width: parent.width
                onClicked: content.logoutRequested()
            }
        }
    }

    Label {
        id: version
        objectName: "versionText"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: content.menu.versionText
        color: Theme.grey600
    }
}
