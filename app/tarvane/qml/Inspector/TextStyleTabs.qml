import QtQuick
import Tarvane
import Tarvane.Globals

// The tab delegates read this file's root by id.
// qmllint disable unqualified

// The caption panel's three tabs. "Basic" is the one panel there is and
// stays current; "Bubble" and "Effects" are drawn dimmed and take no click.
Row {
    id: root

    spacing: 1
    height: 30

    // Each tab starts from its label's width; the room left is shared alike.
    readonly property real spare_width: root.width - 2 - basic_metrics.advanceWidth - bubble_metrics.advanceWidth
                                        - effects_metrics.advanceWidth

    TextMetrics {
        id: basic_metrics

        font.pixelSize: 12
        font.weight: 500
        text: "Basic"
    }

    TextMetrics {
        id: bubble_metrics

        font.pixelSize: 12
        font.weight: 500
        text: "Bubble"
    }

    TextMetrics {
        id: effects_metrics

        font.pixelSize: 12
        font.weight: 500
        text: "Effects"
    }

    Repeater {
        model: [
            { name: "basic", label: "Basic", live: true },
            { name: "bubble", label: "Bubble", live: false },
            { name: "effects", label: "Effects", live: false }
        ]

        delegate: Rectangle {
            required property var modelData

            objectName: "tab_" + modelData.name
            width: Math.max(label.implicitWidth + root.spare_width / 3, 0)
            height: 30
            radius: 6
            opacity: modelData.live ? 1 : 0.45
            color: modelData.live ? "#444444" : "#1B1B1B"

            TextLabel {
                id: label

                width: parent.width
                height: 30
                text: parent.modelData.label
                font.pixelSize: 12
                font.weight: 500
                color: parent.modelData.live ? "#EEF0F4" : "#9AA3B5"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            MouseArea {
                objectName: "touch"
                anchors.fill: parent
                enabled: parent.modelData.live
                onClicked: AppState.bump_interaction()
            }
        }
    }
}
