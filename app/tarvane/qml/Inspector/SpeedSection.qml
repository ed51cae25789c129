import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The clip's playback rate as one of eight fixed rates, and for footage of at
// least twice the timeline's rate the one that shows each picture once
// ("Custom" for any other), its direction, and, while the clip is retimed in
// any way, whether its audio keeps its pitch. Every value is a binding on the record; a
// gesture only sends the edit, and the record brings the change back.
Item {
    id: root

    property clipInfo clip

    readonly property bool retimed: root.clip.speed_label !== ""
    readonly property int slowNum: root.clip.every_picture_num
    readonly property int slowDen: root.clip.every_picture_den

    function apply_speed(num, den, reversed) {
        InspectorState.set_clip_speed(root.clip.id, num, den, reversed)
    }

    function on_rate_chosen(label) {
        root.apply_speed(SpeedChoices.rate_numerator(label, root.slowNum, root.slowDen),
                         SpeedChoices.rate_denominator(label, root.slowNum, root.slowDen), root.clip.reversed)
    }

    // Sends the current speed again with the direction flipped.
    function on_reverse_clicked() {
        root.apply_speed(SpeedChoices.speed_numerator(root.clip.speed, root.slowNum, root.slowDen),
                         SpeedChoices.speed_denominator(root.clip.speed, root.slowNum, root.slowDen),
                         !root.clip.reversed)
        AppState.bump_interaction()
    }

    implicitHeight: root.retimed ? 156 : 112
    height: implicitHeight

    InspectorSectionHeader {
        objectName: "header"
        width: root.width
        title: "Speed ^"
    }

    FieldLabel {
        y: 40
        text: "Rate"
    }

    Select {
        objectName: "rate_select"
        accessible_name: "Rate"
        x: 106
        y: 40
        width: Math.max(root.width - 106, 0)
        value: SpeedChoices.rate_label(root.clip.speed, root.slowNum, root.slowDen)
        placeholder: "Custom"
        options: SpeedChoices.rate_options_for(root.slowNum, root.slowDen)
        onSelected: label => root.on_rate_chosen(label)
    }

    FieldLabel {
        y: 84
        text: "Reverse"
    }

    InspectorCheckBox {
        objectName: "reverse_box"
        name: "Reverse"
        x: 106
        y: 84 + 7
        checked: root.clip.reversed
        onClicked: root.on_reverse_clicked()
    }

    Loader {
        objectName: "SpeedKeepPitchRow"
        y: 128
        width: root.width
        active: root.retimed
        visible: active
        sourceComponent: SpeedKeepPitchRow {
            clip: root.clip
            width: root.width
        }
    }
}
