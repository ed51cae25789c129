import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The full-screen preview: the current frame at the largest size of the
// canvas's aspect ratio, and a floating transport bar (play/pause, current
// and total timecode, a position slider, exit) that hides with the pointer
// after 13 idle ticks of 200 ms and comes back on any pointer movement.
Rectangle {
    id: root

    property bool controls_visible: true
    property int idle_ticks: 0
    readonly property bool bar_hovered: barArea.containsMouse
    readonly property int playhead: TimelineState.playhead
    readonly property timelineView timeline: EditorState.project.timeline
    readonly property int end_frames: TimeFormat.timeline_end_frame(root.timeline)
    readonly property real canvas_width: root.timeline.canvas_width
    readonly property real canvas_height: root.timeline.canvas_height
    // A canvas without area has no picture rectangle; only the backdrop shows.
    readonly property bool has_canvas: root.canvas_width > 0 && root.canvas_height > 0
    readonly property real frame_width: root.has_canvas
                                        ? Math.min(root.width, root.height * root.canvas_width / root.canvas_height) : 0
    readonly property real frame_height: root.has_canvas ? root.frame_width * root.canvas_height / root.canvas_width : 0

    function show_controls() {
        root.controls_visible = true
        root.idle_ticks = 0
    }

    // Halves away from zero.
    function rounded(x) {
        return x < 0 ? -Math.floor(-x + 0.5) : Math.floor(x + 0.5)
    }

    color: "#1A2030"

    onBar_hoveredChanged: if (barArea.containsMouse) root.show_controls()
    onPlayheadChanged: slider.value = root.end_frames <= 0 ? 0 : root.playhead * 100 / root.end_frames

    MouseArea {
        anchors.fill: parent
        enabled: root.controls_visible
        hoverEnabled: true
        onPositionChanged: root.show_controls()
    }

    Rectangle {
        objectName: "frame"
        width: root.frame_width
        height: root.frame_height
        x: (root.width - root.frame_width) / 2
        y: (root.height - root.frame_height) / 2
        color: "#000000"

        FrameView {
            objectName: "frame_image"
            anchors.fill: parent
        }

        MouseArea {
            anchors.fill: parent
            enabled: root.controls_visible
            hoverEnabled: true
            onPositionChanged: root.show_controls()
        }
    }

    Item {
        objectName: "transport_bar"
        x: (root.width - 580) / 2
        y: root.height - 110
        width: 580
        height: 45
        opacity: root.controls_visible ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 250
                easing.type: Easing.Bezier
                easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            }
        }

        Rectangle {
            anchors.fill: parent
            color: "#12161F"
            border.width: 1
            border.color: "#12161F"
            radius: 6
            clip: true

            MouseArea {
                id: barArea

                objectName: "bar_area"
                anchors.fill: parent
                enabled: root.controls_visible
                hoverEnabled: true
                onPressed: root.show_controls()
                onPositionChanged: root.show_controls()
            }

            PlayerIcon {
                objectName: "play_pause"
                x: 20
                y: 12.5
                width: 20
                height: 20
                color: "#FFFFFF"
                stroke_width: TimelineState.playing ? 2 : 1.5
                path: TimelineState.playing
                      ? "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5"
                      : "M5 6 L5 18 Q5 19 5.894 18.553 L18.106 12.447 Q19 12 18.106 11.553 L5.894 5.447 Q5 5 5 6 Z"
                Accessible.role: Accessible.Button
                Accessible.name: TimelineState.playing ? "Pause" : "Play"

                MouseArea {
                    objectName: "play_pause_area"
                    anchors.fill: parent
                    enabled: root.controls_visible
                    onClicked: {
                        root.show_controls()
                        EditorCommands.toggle_playback()
                    }
                }
            }

            TextLabel {
                objectName: "current_time"
                x: 58
                width: 115
                height: 45
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 12
                font.weight: 600
                color: "#FFFFFF"
                text: TimeFormat.format_timecode(root.playhead, root.timeline.fps_num, root.timeline.fps_den,
                                                 root.timeline.drop_frame)
            }

            TextLabel {
                x: 160
                width: 16
                height: 45
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.weight: 700
                color: "#484848"
                text: "/"
            }

            TextLabel {
                objectName: "total_time"
                x: 170
                width: 115
                height: 45
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 12
                font.weight: 600
                color: "#FFFFFF"
                text: TimeFormat.format_timecode(root.end_frames, root.timeline.fps_num, root.timeline.fps_den,
                                                 root.timeline.drop_frame)
            }

            ValueSlider {
                id: slider

                objectName: "position_slider"
                name: "Position"
                x: 330
                y: 17.5
                width: 170
                height: 10
                minimum: 0
                maximum: 100
                step: 1
                value: 0
                enabled: root.controls_visible
                onChanged: new_value => {
                    root.show_controls()
                    TimelineState.playhead = root.rounded(new_value / 100 * root.end_frames)
                }
            }

            Rectangle {
                x: 520
                y: 15
                width: 1
                height: 15
                color: "#787878"
            }

            PlayerIcon {
                objectName: "exit_button"
                x: 545
                y: 12.5
                width: 20
                height: 20
                color: "#FFFFFF"
                path: "M8 3H5a2 2 0 0 0-2 2v3 M21 8V5a2 2 0 0 0-2-2h-3 M3 16v3a2 2 0 0 0 2 2h3 M16 21h3a2 2 0 0 0 2-2v-3"
                Accessible.role: Accessible.Button
                Accessible.name: "Exit full screen"

                MouseArea {
                    objectName: "exit_area"
                    anchors.fill: parent
                    enabled: root.controls_visible
                    onClicked: AppState.full_screen = false
                }
            }
        }
    }

    MouseArea {
        objectName: "idle_catcher"
        anchors.fill: parent
        enabled: !root.controls_visible
        hoverEnabled: true
        cursorShape: Qt.BlankCursor
        onPositionChanged: root.show_controls()
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: {
            if (barArea.containsMouse) {
                root.idle_ticks = 0
                return
            }
            root.idle_ticks += 1
            if (root.idle_ticks >= 13)
                root.controls_visible = false
        }
    }
}
