import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The strip under the preview frame: playhead / end time on the left, the
// play/pause button in the middle, the zoom badge and the full-screen button
// on the right. It keeps no state: it shows globals and each button invokes
// one global action.
//
// Where the row is too narrow for everything, the end time goes first and
// the zoom badge next, and the play button leaves the middle to stay clear
// of its neighbours; the current time, the play button and the full-screen
// button stay whole. While the view is zoomed the badge is the only sign of
// it and its reset, so the badge stays, and the current time gives up what
// the row lacks. `least_width` is what the current time, the play button and the
// full-screen button need; `minimum_width` keeps the zoom badge beside them.
Item {
    id: root

    // The timeline record the read-outs count in, and its end frame.
    required property var timeline
    required property int end_frame

    // Three equal cells of a third of the row (33 %), 8 apart, while they
    // hold their contents.
    readonly property real cell_width: width * 0.33
    readonly property real cell_step: cell_width + 8

    readonly property real gap: 8
    readonly property real button_width: 24
    readonly property real full_screen_width: 30
    readonly property real badge_width: 52
    readonly property real current_time_width: currentTime.implicitWidth
    readonly property real whole_time_width: currentTime.implicitWidth + separator.implicitWidth
        + endTime.implicitWidth + 2 * root.gap
    readonly property real least_width: root.needed(root.current_time_width, root.full_screen_width)
    readonly property real minimum_width: root.needed(root.current_time_width,
        root.badge_width + root.gap + root.full_screen_width)
    // The tolerance lets float noise around 1 count as fit.
    readonly property bool zoomed: Math.abs(PreviewState.viewer_zoom - 1) > 0.001

    // The width the left and right groups take with a given content.
    function needed(time_width, view_width) {
        return time_width + root.gap + root.button_width + root.gap + view_width
    }

    readonly property bool shows_end_time: root.needed(root.whole_time_width,
        root.badge_width + root.gap + root.full_screen_width) <= root.width
    readonly property bool shows_zoom_badge: root.zoomed || root.minimum_width <= root.width
    readonly property real view_content_width: (root.shows_zoom_badge ? root.badge_width + root.gap : 0)
        + root.full_screen_width
    readonly property real time_width: {
        const shown = root.shows_end_time ? root.whole_time_width : root.current_time_width
        return root.zoomed ? Math.max(0, Math.min(shown, root.width - root.needed(0, root.view_content_width)))
                           : shown
    }
    // The right group keeps its cell while its content fits there and the
    // play button fits before it; otherwise it ends at the row's end.
    readonly property real view_x: Math.min(root.width - root.view_content_width,
        Math.max(root.cell_step * 2, root.time_width + 2 * root.gap + root.button_width))
    // The play button's left edge: the middle of its cell, pushed between
    // the two groups where they reach it.
    readonly property real play_x: Math.min(Math.max(root.cell_step + (root.cell_width - root.button_width) / 2,
                                                     root.time_width + root.gap),
                                            root.view_x - root.gap - root.button_width)

    height: 30

    Item {
        id: timeGroup

        objectName: "time_group"
        width: root.zoomed ? root.time_width : Math.max(root.cell_width, root.time_width)
        height: 30
        clip: true

        Row {
            spacing: 8

            TextLabel {
                id: currentTime

                objectName: "current_time"
                height: 30
                color: StylePalette.foreground
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: TimeFormat.format_timecode(TimelineState.playhead, root.timeline.fps_num,
                                                 root.timeline.fps_den, root.timeline.drop_frame)
            }

            TextLabel {
                id: separator

                objectName: "time_separator"
                visible: root.shows_end_time
                height: 30
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                color: "#484848"
                font.pixelSize: 16
                font.weight: 700
                text: "/"
            }

            TextLabel {
                id: endTime

                objectName: "end_time"
                visible: root.shows_end_time
                height: 30
                color: StylePalette.foreground
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: TimeFormat.format_timecode(root.end_frame, root.timeline.fps_num,
                                                 root.timeline.fps_den, root.timeline.drop_frame)
            }
        }
    }

    Item {
        objectName: "play_group"
        x: root.play_x - (root.cell_width - root.button_width) / 2
        width: root.cell_width
        height: 30

        PlayerIcon {
            id: playIcon

            objectName: "play_pause"
            // Placed, not anchored: a centring anchor rounds to whole pixels
            // and could reach into the gap the row keeps.
            x: (root.cell_width - root.button_width) / 2
            width: 24
            height: 30
            // Only the playback state flips the icon, never the click itself.
            readonly property bool showing_pause: TimelineState.playing
            stroke_width: showing_pause ? 2 : 1.5
            path: showing_pause
                  ? "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5"
                  : "M5 6 L5 18 Q5 19 5.894 18.553 L18.106 12.447 Q19 12 18.106 11.553 L5.894 5.447 Q5 5 5 6 Z"

            MouseArea {
                objectName: "play_pause_area"
                anchors.fill: parent
                onClicked: EditorCommands.toggle_playback()
            }
        }
    }

    Item {
        objectName: "view_group"
        x: root.view_x
        width: root.view_x === root.cell_step * 2 ? root.cell_width : root.width - root.view_x
        height: 30

        Rectangle {
            id: zoomBadge

            objectName: "zoom_badge"
            visible: root.shows_zoom_badge
            width: 52
            height: 24
            radius: 4
            border.width: 1
            border.color: "#24FFFFFF"
            // Highlighted only when the view is not at fit.
            color: root.zoomed ? "#2A2A2A" : "transparent"

            TextLabel {
                objectName: "zoom_label"
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 11
                color: "#DCDCDC"
                text: UiFormat.format_fixed(PreviewState.viewer_zoom * 100, 0) + "%"
            }

            MouseArea {
                objectName: "zoom_reset_area"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                // The reset is absolute: no clamping is needed for fit and centre.
                onClicked: {
                    PreviewState.viewer_zoom = 1
                    PreviewState.viewer_pan_x = 0
                    PreviewState.viewer_pan_y = 0
                }
            }
        }

        PlayerIcon {
            objectName: "full_screen_button"
            x: root.view_content_width - root.full_screen_width
            // The rest of its cell, but never past the row's end.
            width: Math.max(root.full_screen_width, Math.min(parent.width, root.width - root.view_x) - x)
            height: 30
            path: "M8 3H5a2 2 0 0 0-2 2v3 M21 8V5a2 2 0 0 0-2-2h-3 M3 16v3a2 2 0 0 0 2 2h3 M16 21h3a2 2 0 0 0 2-2v-3"

            MouseArea {
                objectName: "full_screen_area"
                anchors.fill: parent
                onClicked: AppState.full_screen = true
            }
        }
    }
}
