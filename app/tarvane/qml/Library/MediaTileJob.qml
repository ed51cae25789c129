import QtQuick
import Tarvane
import Tarvane.Editor

// The analysis job a media tile's file is in (transcribing it, ...): its
// label and how far it is ("Transcribing" and "40 %", the percentage left
// out while it is not known) over a bar that fills, and a cancel button.
Rectangle {
    id: root

    required property string media_id
    required property string kind
    required property string label
    // 0-1; negative while not known.
    required property real progress

    height: 22
    color: "#C0000000"

    Rectangle {
        objectName: "job_bar"
        y: root.height - 2
        width: root.progress < 0 ? 0 : Math.round(root.width * Math.min(1, root.progress))
        height: 2
        color: StylePalette.accent_background
    }

    TextLabel {
        objectName: "job_label"
        x: 4
        width: root.width - 30 - percent.width
        height: root.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 11
        text: root.label
    }

    TextLabel {
        id: percent

        objectName: "job_percent"
        // As wide as its text (nothing while empty): a width bound to
        // implicitWidth looped when the first percentage came.
        x: root.width - 24 - width
        height: root.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11
        text: root.progress < 0 ? "" : Math.floor(root.progress * 100) + " %"
    }

    Rectangle {
        id: cancel

        objectName: "job_cancel"
        x: root.width - 22
        y: 2
        width: 18
        height: 18
        radius: 9
        color: cancelArea.containsMouse ? "#30FFFFFF" : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: "Cancel " + root.label.toLowerCase()
        Accessible.onPressAction: AnalysisJobs.cancel(root.media_id, root.kind)

        TextLabel {
            anchors.centerIn: parent
            font.pixelSize: 12
            text: "\u00D7"
        }

        MouseArea {
            id: cancelArea

            anchors.fill: parent
            hoverEnabled: true
            onClicked: AnalysisJobs.cancel(root.media_id, root.kind)
        }
    }
}
