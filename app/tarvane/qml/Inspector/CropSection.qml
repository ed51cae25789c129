import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The selected clip's crop as four margins in percent of the frame, and its
// two mirror flags. The record keeps the kept region (x, y, w, h); an edit
// leaves as one call carrying the whole crop state, and only when something
// changed. There is no live preview of a crop: rows send on commit only.
Item {
    id: root

    property clipInfo clip
    readonly property bool has_region: root.clip.crop_w > 0 && root.clip.crop_h > 0
    readonly property real crop_left: root.has_region ? root.clip.crop_x : 0
    readonly property real crop_top: root.has_region ? root.clip.crop_y : 0
    readonly property real crop_right: root.has_region ? Math.fround(1 - root.clip.crop_x - root.clip.crop_w) : 0
    readonly property real crop_bottom: root.has_region ? Math.fround(1 - root.clip.crop_y - root.clip.crop_h) : 0

    // A committed percentage as a margin: at most 49 % (a NaN too), at least 0.
    function clamp(v) {
        const upper = isNaN(v) ? 49 : Math.min(v, 49)
        return Math.fround(Math.max(upper, 0) / 100)
    }

    function apply_crop(flip_h, flip_v, left, top, right, bottom) {
        const same = (a, b) => Math.abs(a - b) < 1e-6
        if (same(left, root.crop_left) && same(top, root.crop_top) && same(right, root.crop_right)
                && same(bottom, root.crop_bottom) && flip_h === root.clip.flip_h && flip_v === root.clip.flip_v)
            return
        const region = CropMath.crop_region(left, top, right, bottom)
        InspectorState.set_clip_crop(root.clip.id, region.x, region.y, region.width, region.height, flip_h,
                                     flip_v)
    }

    implicitHeight: 242
    height: 242

    InspectorSectionHeader {
        objectName: "header"
        width: root.width
        title: "Crop ^"
    }

    ValueRow {
        objectName: "left_row"
        y: 40
        width: root.width
        label: "Left"
        unit: "%"
        max: 49
        value: root.crop_left * 100
        onCommitted: v => root.apply_crop(root.clip.flip_h, root.clip.flip_v, root.clamp(v), root.crop_top,
                                          root.crop_right, root.crop_bottom)
    }

    ValueRow {
        objectName: "top_row"
        y: 40 + 44
        width: root.width
        label: "Top"
        unit: "%"
        max: 49
        value: root.crop_top * 100
        onCommitted: v => root.apply_crop(root.clip.flip_h, root.clip.flip_v, root.crop_left, root.clamp(v),
                                          root.crop_right, root.crop_bottom)
    }

    ValueRow {
        objectName: "right_row"
        y: 40 + 2 * 44
        width: root.width
        label: "Right"
        unit: "%"
        max: 49
        value: root.crop_right * 100
        onCommitted: v => root.apply_crop(root.clip.flip_h, root.clip.flip_v, root.crop_left, root.crop_top,
                                          root.clamp(v), root.crop_bottom)
    }

    ValueRow {
        objectName: "bottom_row"
        y: 40 + 3 * 44
        width: root.width
        label: "Bottom"
        unit: "%"
        max: 49
        value: root.crop_bottom * 100
        onCommitted: v => root.apply_crop(root.clip.flip_h, root.clip.flip_v, root.crop_left, root.crop_top,
                                          root.crop_right, root.clamp(v))
    }

    Row {
        objectName: "flip_row"
        y: 40 + 4 * 44
        height: 26
        spacing: 10

        ToggleChip {
            objectName: "flip_h"
            text: "Flip H"
            active: root.clip.flip_h
            onClicked: root.apply_crop(!root.clip.flip_h, root.clip.flip_v, root.crop_left, root.crop_top,
                                       root.crop_right, root.crop_bottom)
        }

        ToggleChip {
            objectName: "flip_v"
            text: "Flip V"
            active: root.clip.flip_v
            onClicked: root.apply_crop(root.clip.flip_h, !root.clip.flip_v, root.crop_left, root.crop_top,
                                       root.crop_right, root.crop_bottom)
        }
    }
}
