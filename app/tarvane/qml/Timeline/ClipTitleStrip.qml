import QtQuick
import Tarvane
import Tarvane.Editor

// The title strip across the top of a clip: its name on the left and, from
// the right edge, up to eight badges (linked, out of step with its linked
// partner by, muted, volume, fade, volume keyframes, speed, duration). The
// four audio badges exclude one another. A read-out
// only: presses go through to the clip's body. While the clip keeps its
// parts (keep_parts, through a zoom until its turn) the badges stay as they
// are too.
Rectangle {
    id: root

    required property var host
    readonly property bool wide: root.host.clip_width > 50
    readonly property real name_width: Math.min(name.implicitWidth,
                                                root.host.clip_width > 90 ? root.host.clip_width - 44
                                                                          : root.host.clip_width - 8)
    readonly property real badge_row_width: badge_row.implicitWidth
    // The fade-out knob stands on the strip, fade_out_x from the right edge
    // and 4 px either side of that: while it shows, the row ends 2 px left
    // of it, so no badge and no duration hides under it.
    readonly property real badge_row_margin: root.host.show_fade_knobs
                                             ? Math.max(root.host.fade_out_x + 6, 4) : 4
    readonly property real badge_row_x: root.host.clip_width - root.badge_row_width
                                        - root.badge_row_margin
    readonly property real text_opacity: root.host.dimmed ? 0.35 : 1

    width: root.host.clip_width
    height: 14
    color: root.host.dimmed ? "#20000000" : "#59000000"

    TextLabel {
        id: name
        objectName: "name"
        x: 4
        width: Math.max(root.name_width, 0)
        height: 14
        opacity: root.text_opacity
        text: root.host.clip.name
        font.pixelSize: 9
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        id: badge_row
        objectName: "badge_row"
        x: root.badge_row_x
        height: 14
        spacing: 4

        // qmllint disable unqualified
        Loader {
            objectName: "link_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.clip.link !== "" && root.wide
            visible: active
            sourceComponent: ClipIconBadge {
                host: root.host
                // Two chain links.
                icon: "M 4.2 3 L 2.6 3 Q 0.8 3 0.8 5 Q 0.8 7 2.6 7 L 4.2 7"
                      + " M 5.8 3 L 7.4 3 Q 9.2 3 9.2 5 Q 9.2 7 7.4 7 L 5.8 7 M 3.2 5 L 6.8 5"
                filled: false
                stroked: true
            }
        }

        Loader {
            objectName: "sync_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.clip.sync_offset !== "" && root.wide
            visible: active
            sourceComponent: ClipTextBadge {
                host: root.host
                tint: "#E5484D"
                text: root.host.clip.sync_offset
            }
        }

        Loader {
            objectName: "muted_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.show_muted_badge && root.wide
            visible: active
            sourceComponent: ClipIconBadge {
                host: root.host
                icon: "M 0.8 3.4 L 3 3.4 L 5.8 1 L 5.8 9 L 3 6.6 L 0.8 6.6 Z"
                      + " M 7 3.6 L 9.4 6.4 M 9.4 3.6 L 7 6.4"
                filled: true
                stroked: true
            }
        }

        Loader {
            objectName: "volume_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.show_volume_badge && root.wide
            visible: active
            sourceComponent: ClipTextBadge {
                host: root.host
                text: UiFormat.format_fixed_half_even(root.host.volume * 100, 0) + "%"
            }
        }

        Loader {
            objectName: "fade_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.show_fade_badge && root.wide
            visible: active
            sourceComponent: ClipIconBadge {
                host: root.host
                icon: "M 1 9 L 9 9 L 9 1 Z"
                filled: true
                stroked: false
            }
        }

        Loader {
            objectName: "volume_keys_badge"
            y: 2
            active: root.host.keep_parts ? item !== null
                                          : root.host.show_volume_keys_badge && root.wide
            visible: active
            sourceComponent: ClipIconBadge {
                host: root.host
                icon: "M 0.6 3 L 3.4 3 L 6.6 7.5 L 9.4 7.5"
                filled: false
                stroked: true
                icon_x: 2
                icon_width: 10
            }
        }

        Loader {
            objectName: "speed_badge"
            y: 2
            active: root.host.keep_parts ? item !== null
                                          : root.host.clip.speed_label !== "" && root.wide
            visible: active
            sourceComponent: ClipTextBadge {
                host: root.host
                text: root.host.clip.speed_label
            }
        }

        Loader {
            objectName: "duration_badge"
            y: 2
            active: root.host.keep_parts ? item !== null : root.host.clip_width > 90
            visible: active
            sourceComponent: Item {
                width: duration_label.implicitWidth
                height: 10
                opacity: root.text_opacity

                TextLabel {
                    id: duration_label
                    objectName: "duration_label"
                    width: parent.width
                    height: 10
                    text: root.host.clip.duration_text
                    font.pixelSize: 9
                    color: "#BFEEF0F4"
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        // qmllint enable unqualified
    }
}
