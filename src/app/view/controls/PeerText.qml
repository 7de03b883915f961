import QtQuick
import QtQuick.Controls

// A text that comes from outside the client (a camera's title or model, the user's login, a
// peer's error, a file name): shown as written. As markup, a title could fetch any address
// (<img>) or draw a link.
Label {
    textFormat: Text.PlainText
}
