import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The Width or Height row of a shape clip, in whole pixels. A drag previews
// the size live without editing the project; a commit resizes the shape as
// one edit, or only drops the live preview when the size is unchanged.
ValueRow {
    id: root

    property clipInfo clip
    // The Width row when true, the Height row otherwise.
    property bool is_width: true
    readonly property real own_size: root.is_width ? root.clip.shape_width : root.clip.shape_height

    label: root.is_width ? "Width" : "Height"
    unit: "px"
    min: 8
    max: 1920
    reset_value: 200
    decimals: 0
    value: root.own_size

    onPreviewed: v => {
        if (root.is_width)
            InspectorState.preview_shape_size(root.clip.id, v, root.clip.shape_height, TimelineState.playhead)
        else
            InspectorState.preview_shape_size(root.clip.id, root.clip.shape_width, v, TimelineState.playhead)
    }
    onCommitted: v => {
        if (Math.abs(v - root.own_size) < 1e-6)
            InspectorState.clear_override(TimelineState.playhead)
        else if (root.is_width)
            InspectorState.resize_shape(root.clip.id, v, root.clip.shape_height)
        else
            InspectorState.resize_shape(root.clip.id, root.clip.shape_width, v)
    }
}
