import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// A point edited as two whole numbers with keyframe controls: caption, "X"
// and "Y" fields, a gap and the keyframe strip at the right. It only passes
// values in and edits out; a jump to a keyframe moves the playhead itself.
Item {
    id: root

    property string label: "Position"
    property real x_value: 0
    property real y_value: 0
    // The ranges typed numbers are held to.
    property real x_min: -Infinity
    property real x_max: Infinity
    property real y_min: -Infinity
    property real y_max: Infinity
    property bool keyframe_enabled: false
    property keyframeStatus keyframe_info

    // Cell widths. At 382 px the cells take 96 + 92 + 92 + 62 px and four
    // 10 px gaps (the strip's two); the width beyond that is split 1 : 4
    // between the gap and the strip's cell. A narrower row (the inspector's
    // usual width leaves 308 px) keeps the strip whole at the right end, as
    // the value rows do: the caption gives up width first, down to what its
    // text needs and at least 64 px, then the two fields share what is left.
    readonly property real free_width: Math.max(0, root.width - 382)
    readonly property real menu_width: 62 + root.free_width * 4 / 5
    readonly property real caption_floor: Math.min(96, Math.max(64, Math.ceil(caption.implicitWidth)))
    readonly property real caption_width: Math.max(root.caption_floor, Math.min(96, root.width - 286))
    readonly property real field_width: Math.max(0, Math.min(92, (root.width - 102 - root.caption_width) / 2))

    signal x_edited(real value)
    signal y_edited(real value)
    signal select_easing(int index)
    signal toggle_keyframe

    implicitWidth: 382
    implicitHeight: 28
    height: 28

    FieldLabel {
        id: caption

        objectName: "caption"
        width: root.caption_width
        text: root.label
        elide: Text.ElideRight
    }

    NumberField {
        objectName: "x_field"
        x: root.caption_width + 10
        width: root.field_width
        label: "X"
        value: root.x_value
        min: root.x_min
        max: root.x_max
        onEdited: v => root.x_edited(v)
    }

    NumberField {
        objectName: "y_field"
        x: root.caption_width + 20 + root.field_width
        width: root.field_width
        label: "Y"
        value: root.y_value
        min: root.y_min
        max: root.y_max
        onEdited: v => root.y_edited(v)
    }

    ValueMenu {
        objectName: "keyframe_controls"
        x: root.width - root.menu_width
        width: root.menu_width
        height: 28
        keyframe_enabled: root.keyframe_enabled
        keyframe_info: root.keyframe_info
        onSelect_easing: index => root.select_easing(index)
        onToggle_keyframe: root.toggle_keyframe()
        onSeek_to_frame: frame => TimelineState.playhead = frame
    }
}
