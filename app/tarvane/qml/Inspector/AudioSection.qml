import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The audio clip's level (constant, or keyframed at the playhead), its fades,
// noise reduction, ducking under a voice lane and beat detection. Every value
// follows the clip record and the playhead; an edit only sends the command.
Item {
    id: root

    property clipInfo clip
    // The clip's volume at the playhead, sampled again whenever the clip or
    // the playhead changes (from change handlers, as the callback reports
    // itself through `invoked`).
    property sampledAudio probe
    readonly property int playhead: TimelineState.playhead
    readonly property bool playhead_in_clip: root.clip.start <= root.playhead
        && root.playhead < root.clip.start + root.clip.duration
    // No fade longer than the clip, nor than 10 s.
    readonly property real fade_max: root.clip.duration_num >= 1
        ? Math.fround(Math.min(root.length_s, 10)) : 0
    readonly property real length_s: root.clip.duration_num >= 1
        ? root.clip.duration * root.clip.duration_den / root.clip.duration_num : 0
    // Nor, together with the other fade, longer than the clip: an edit of one
    // fade keeps the other and holds this one to what the clip leaves.
    readonly property real fade_in_max: root.fade_limit(root.clip.fade_out)
    readonly property real fade_out_max: root.fade_limit(root.clip.fade_in)
    readonly property int beat_count: root.clip.beats.length
    // Offered while another audio track is a voice lane; asked again, like
    // the probe, whenever the project or the selected track changes (a
    // projection can rewrite track rows in place, hence the revision).
    property bool show_duck_row: false
    readonly property projectProjection project: EditorState.project
    readonly property int projection_revision: EditorState.projection_revision
    readonly property string selected_track: TimelineState.selected_track
    readonly property real beats_y: root.show_duck_row ? 258 : 216

    function fade_limit(other_fade) {
        return Math.fround(Math.max(Math.min(root.fade_max, root.length_s - other_fade), 0))
    }

    function refresh_probe() {
        root.probe = InspectorState.sample_audio(root.clip, root.playhead)
    }

    function refresh_duck_row() {
        root.show_duck_row = InspectorState.audio_track_is_voice(root.project.timeline, root.selected_track)
    }

    function on_volume_edited(percent) {
        const gain = Math.fround(percent / 100)
        if (root.probe.status.has_keyframes) {
            if (root.playhead_in_clip)
                InspectorState.set_param_keyframe(root.clip.id, "volume", root.playhead, gain, 0, 0)
        } else {
            InspectorState.set_clip_audio(root.clip.id, gain, root.clip.fade_in, root.clip.fade_out)
        }
    }

    function on_volume_easing(index) {
        InspectorState.set_param_keyframe(root.clip.id, "volume", root.playhead, root.probe.value, 0, index)
    }

    function on_volume_keyframe() {
        if (root.probe.status.on_keyframe)
            InspectorState.remove_param_keyframe(root.clip.id, "volume", root.playhead)
        else
            InspectorState.set_param_keyframe(root.clip.id, "volume", root.playhead, root.probe.value, 0, 0)
    }

    onClipChanged: root.refresh_probe()
    onPlayheadChanged: root.refresh_probe()
    onProjectChanged: root.refresh_duck_row()
    onProjection_revisionChanged: root.refresh_duck_row()
    onSelected_trackChanged: root.refresh_duck_row()
    Component.onCompleted: {
        root.refresh_probe()
        root.refresh_duck_row()
    }

    implicitHeight: root.beats_y + 26
    height: implicitHeight

    InspectorSectionHeader {
        objectName: "header"
        width: root.width
        title: "Audio ^"
    }

    // The header takes no action of its own, but a click on it counts as
    // the user's interaction like any other in the inspector.
    MouseArea {
        objectName: "header_area"
        width: root.width
        height: 24
        onClicked: AppState.bump_interaction()
    }

    ValueRow {
        objectName: "volume_row"
        y: 40
        width: root.width
        label: "Volume"
        unit: "%"
        max: 200
        reset_value: 100
        value: root.probe.value * 100
        keyframable: true
        keyframe_enabled: root.playhead_in_clip
        keyframe_info: root.probe.status
        onCommitted: v => root.on_volume_edited(v)
        onSelect_easing: e => root.on_volume_easing(e)
        onToggle_keyframe: root.on_volume_keyframe()
    }

    ValueRow {
        objectName: "fade_in_row"
        y: 84
        width: root.width
        label: "Fade in"
        unit: "s"
        max: root.fade_in_max
        step: 0.1
        decimals: 1
        value: root.clip.fade_in
        onCommitted: v => InspectorState.set_clip_fades(root.clip.id, v, root.clip.fade_out)
    }

    ValueRow {
        objectName: "fade_out_row"
        y: 128
        width: root.width
        label: "Fade out"
        unit: "s"
        max: root.fade_out_max
        step: 0.1
        decimals: 1
        value: root.clip.fade_out
        onCommitted: v => InspectorState.set_clip_fades(root.clip.id, root.clip.fade_in, v)
    }

    FieldLabel {
        y: 172
        text: "Reduce noise"
    }

    InspectorCheckBox {
        objectName: "noise_box"
        x: 106
        y: 172 + 7
        name: "Reduce noise"
        checked: root.clip.denoise
        onClicked: {
            InspectorState.set_denoise(root.clip.id, !root.clip.denoise)
            AppState.bump_interaction()
        }
    }

    Loader {
        objectName: "DuckUnderVoiceRow"
        y: 216
        active: root.show_duck_row
        sourceComponent: ToggleChip {
            text: "Duck under voice"
            onClicked: InspectorState.duck_under_voice(root.clip.id)
        }
    }

    Row {
        objectName: "beats_row"
        y: root.beats_y
        spacing: 8

        ToggleChip {
            objectName: "beats_button"
            text: root.beat_count > 0 ? "Re-detect beats" : "Detect beats"
            onClicked: InspectorState.detect_beats(root.clip.id)
        }

        Loader {
            objectName: "BeatsClearButton"
            active: root.beat_count > 0
            visible: active
            sourceComponent: ToggleChip {
                text: "Clear"
                onClicked: InspectorState.clear_beats(root.clip.id)
            }
        }

        Loader {
            objectName: "BeatsCountRow"
            active: root.beat_count > 0
            visible: active
            sourceComponent: TextLabel {
                height: 26
                text: root.beat_count + " beats"
                color: "#5C6578"
                font.pixelSize: 12
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
