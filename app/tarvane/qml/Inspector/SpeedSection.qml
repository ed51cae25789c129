import QtQuick
import Tarvane
import Tarvane.Globals

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The clip's playback rate as one of eight fixed rates ("Custom" for any
// other), its direction, and, while the clip is retimed in any way, whether
// its audio keeps its pitch. Every value is a binding on the record; a
// gesture only sends the edit, and the record brings the change back.
Item {
    id: root

    property clipInfo clip

    // The rates offered, slowest first, as label and exact ratio: a speed
    // travels to the application as a fraction, never as a float.
    readonly property var rates: [
        { label: "0.25x", num: 1, den: 4 }, { label: "0.5x", num: 1, den: 2 },
        { label: "0.75x", num: 3, den: 4 }, { label: "1x", num: 1, den: 1 },
        { label: "1.5x", num: 3, den: 2 }, { label: "2x", num: 2, den: 1 },
        { label: "3x", num: 3, den: 1 }, { label: "4x", num: 4, den: 1 }
    ]
    readonly property var rate_options: root.rates.map(rate => rate.label)
    readonly property bool retimed: root.clip.speed_label !== ""

    // The label of the first rate within 0.001 of the speed, or "" (a NaN
    // matches none).
    function rate_label(speed) {
        const match = root.rates.find(rate => Math.abs(rate.num / rate.den - speed) < 0.001)
        return match === undefined ? "" : match.label
    }

    function rate_of(label) {
        const match = root.rates.find(rate => rate.label === label)
        return match === undefined ? { num: 1, den: 1 } : match
    }

    function apply_speed(num, den, reversed) {
        InspectorState.set_clip_speed(root.clip.id, num, den, reversed)
    }

    function on_rate_chosen(label) {
        const rate = root.rate_of(label)
        root.apply_speed(rate.num, rate.den, root.clip.reversed)
    }

    // Sends the current speed again with the direction flipped: a listed
    // rate as its exact fraction, any other speed in hundredths.
    function on_reverse_clicked() {
        const label = root.rate_label(root.clip.speed)
        if (label !== "") {
            const rate = root.rate_of(label)
            root.apply_speed(rate.num, rate.den, !root.clip.reversed)
        } else {
            const hundredths = root.clip.speed * 100
            const num = Math.sign(hundredths) * Math.round(Math.abs(hundredths))
            root.apply_speed(num, 100, !root.clip.reversed)
        }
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
        x: 106
        y: 40
        width: Math.max(root.width - 106, 0)
        value: root.rate_label(root.clip.speed)
        placeholder: "Custom"
        options: root.rate_options
        onSelected: label => root.on_rate_chosen(label)
    }

    FieldLabel {
        y: 84
        text: "Reverse"
    }

    InspectorCheckBox {
        objectName: "reverse_box"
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
