import QtQuick
import QtQuick.Controls
import QtWebEngine
import Orvanto

// A support-site page inside the client, signed in through the login cookie.
RoutePage {
    id: page

    accessibleName: view.title

    background: Rectangle { color: "white" }

    header: WebviewHeader {
        onCloseRequested: Navigation.close()
    }

    ProgressBar {
        objectName: "loadProgress"
        anchors.top: parent.top
        width: parent.width
        z: 1
        value: view.loadProgress / 100
        visible: view.loadProgress < 100
    }

    WebEngineView {
        id: view
        objectName: "webView"
        anchors.fill: parent
        profile: WebviewEnvironment.profile as WebEngineProfile
        Component.onCompleted: WebCookies.openSignedIn(view, profile, page.argument)
    }

    // Not on removal, after the transition out: a page opened meanwhile shares the profile, and
    // its cookies would go too.
    onRouteClosed: WebCookies.deleteCookies(view.profile)
}
