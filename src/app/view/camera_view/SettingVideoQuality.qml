import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Orvanto

// The four-stop quality slider and its labels; the current quality's label is highlighted.
Column {
    id: quality

    required property SettingModalController controller

    component QualityLabel: Label {
        required property int stop
        required property SettingModalController controller
        readonly property bool current: stop === controller.videoQuality

        objectName: "qualityLabel" + stop
        text: controller.videoQualityLabels[stop]
        color: current ? Theme.orange600 : Theme.orange100
        font.family: Theme.formFont
        font.pixelSize: 12
        font.weight: current ? 700 : 400
    }

    width: parent ? parent.width : 0

    Slider {
        id: slider
        objectName: "qualitySlider"
        width: parent.width
        from: 0
        to: 3
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: quality.controller.videoQuality
        Material.accent: Theme.orange600
        onMoved: quality.controller.setVideoQuality(value)
        Accessible.name: qsTr("Qualité vidéo")

        FocusRing {
            shown: slider.visualFocus
            anchors.margins: 2
        }
        Accessible.description: quality.controller.videoQualityLabels[quality.controller.videoQuality]
    }

    // The free space is shared between the labels, 10 pixels kept at each end.
    RowLayout {
        x: 10
        width: parent.width - 20
        spacing: 0

        QualityLabel { stop: 0; controller: quality.controller }
        Item { Layout.fillWidth: true }
        QualityLabel { stop: 1; controller: quality.controller }
        Item { Layout.fillWidth: true }
        QualityLabel { stop: 2; controller: quality.controller }
        Item { Layout.fillWidth: true }
        QualityLabel { stop: 3; controller: quality.controller }
    }
}
