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

    // The fixed cells take 96 + 92 + 92 + 62 px and four 10 px gaps; the
    // width beyond that is split 1 : 4 between the gap and the strip's cell.
    readonly property real free_width: Math.max(0, root.width - 382)
    readonly property real menu_width: 62 + root.free_width * 4 / 5

    signal x_edited(real value)
    signal y_edited(real value)
    signal select_easing(int index)
    signal toggle_keyframe

    implicitWidth: 382
    implicitHeight: 28
    height: 28

    FieldLabel {
        objectName: "caption"
        text: root.label
    }

    NumberField {
        objectName: "x_field"
        x: 106
        label: "X"
        value: root.x_value
        min: root.x_min
        max: root.x_max
        onEdited: v => root.x_edited(v)
    }

    NumberField {
        objectName: "y_field"
        x: 208
        label: "Y"
        value: root.y_value
        min: root.y_min
        max: root.y_max
        onEdited: v => root.y_edited(v)
    }

    ValueMenu {
        objectName: "keyframe_controls"
        x: 320 + root.free_width / 5
        width: root.menu_width
        height: 28
        keyframe_enabled: root.keyframe_enabled
        keyframe_info: root.keyframe_info
        onSelect_easing: index => root.select_easing(index)
        onToggle_keyframe: root.toggle_keyframe()
        onSeek_to_frame: frame => TimelineState.playhead = frame
    }
}
