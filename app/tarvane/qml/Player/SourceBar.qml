import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The strip under the frame while the player shows a library item as a
// source: the item's name and the source's own time, its length with the
// marked range (I and O) and the source's playhead, which a press or a drag
// on the strip moves, and the way back to the timeline's player (Q).
Item {
    id: root

    // The timeline record the time read-out counts in.
    required property var timeline

    readonly property int duration: Math.max(PreviewState.source_duration, 1)
    readonly property int marked_in: PreviewState.source_in >= 0 ? PreviewState.source_in : 0
    readonly property int marked_out: PreviewState.source_out >= 0 ? PreviewState.source_out : root.duration

    function frame_at(x) {
        return Math.round(Math.max(0, Math.min(1, x / Math.max(strip.width, 1))) * (root.duration - 1))
    }

    objectName: "source_bar"

    // The name gives way first: the source's time is read whole at any width.
    TextLabel {
        id: label

        objectName: "source_label"
        readonly property real room: root.width * 0.4 - time.implicitWidth - 8

        width: room >= 24 ? Math.min(implicitWidth, room) : 0
        visible: width > 0
        height: root.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        text: PreviewState.source_name
    }

    TextLabel {
        id: time

        objectName: "source_time"
        x: label.width > 0 ? label.width + 8 : 0
        width: implicitWidth
        height: root.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 12
        text: TimeFormat.format_timecode(PreviewState.source_tick, root.timeline.fps_num, root.timeline.fps_den,
                                         root.timeline.drop_frame)
    }

    Rectangle {
        id: strip

        objectName: "source_strip"
        x: time.x + time.width + 8
        y: (root.height - height) / 2
        width: Math.max(0, back.x - x - 8)
        height: 12
        radius: 3
        color: "#2A3142"
        Accessible.role: Accessible.Slider
        Accessible.name: "Source position"

        Rectangle {
            objectName: "source_marked_range"
            x: strip.width * root.marked_in / root.duration
            width: Math.max(1, strip.width * (root.marked_out - root.marked_in) / root.duration)
            height: strip.height
            radius: 3
            color: "#5A7DFF"
            opacity: PreviewState.source_in >= 0 || PreviewState.source_out >= 0 ? 0.8 : 0.25
        }

        Rectangle {
            objectName: "source_playhead"
            x: strip.width * PreviewState.source_tick / root.duration - 1
            y: -3
            width: 2
            height: strip.height + 6
            color: "#FFFFFF"
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: mouse => EditorCommands.seek_source(root.frame_at(mouse.x))
            onPositionChanged: mouse => {
                if (pressed)
                    EditorCommands.seek_source(root.frame_at(mouse.x))
            }
        }
    }

    Rectangle {
        id: back

        objectName: "source_back_button"
        // "Q" alone where the whole text would leave the strip too short.
        readonly property bool short_text: root.width - (time.implicitWidth + 8) - (fullText.advanceWidth + 12) - 8 < 48

        x: root.width - width
        width: backLabel.implicitWidth + 12
        height: root.height
        radius: 4
        color: backArea.containsMouse ? "#33FFFFFF" : "#1FFFFFFF"
        Accessible.role: Accessible.Button
        Accessible.name: "Back to the timeline (Q)"
        Accessible.onPressAction: EditorCommands.show_timeline()

        TextLabel {
            id: backLabel

            objectName: "source_back_label"
            anchors.centerIn: parent
            font.pixelSize: 12
            text: back.short_text ? "Q" : fullText.text
        }

        TextMetrics {
            id: fullText

            font: backLabel.font
            text: "Timeline (Q)"
        }

        MouseArea {
            id: backArea

            anchors.fill: parent
            hoverEnabled: true
            onClicked: EditorCommands.show_timeline()
        }
    }
}
