import QtQuick
import QtQuick.Controls

// Base of every screen: the route it was opened with and its argument.
Page {
    property int entryId: 0
    property string route
    property var argument
}
