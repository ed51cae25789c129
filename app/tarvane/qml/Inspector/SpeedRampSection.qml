import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// A speed ramp preset for the clip, or none, and the clip's ramp drawn as a
// small graph whose points can be dragged, with the ramp's average speed
// below it. The section remembers no preset: with a ramp it reads "Custom".
Item {
    id: root

    property clipInfo clip

    // Any label but a listed preset's ("Normal" too) takes the ramp off. The
    // drop-down counts the choice itself.
    function on_preset_chosen(label) {
        InspectorState.set_speed_curve_preset(root.clip.id, SpeedChoices.ramp_preset_id(label))
    }

    implicitHeight: 176 + (effectiveRow.active ? 10 + effectiveRow.implicitHeight : 0)
    height: implicitHeight

    InspectorSectionHeader {
        objectName: "header"
        width: root.width
        title: "Speed ramp ^"
    }

    FieldLabel {
        y: 34
        text: "Preset"
    }

    Select {
        objectName: "preset_select"
        accessible_name: "Preset"
        x: 106
        y: 34
        width: Math.max(root.width - 106, 0)
        value: root.clip.has_ramp ? "" : "Normal"
        placeholder: "Custom"
        options: SpeedChoices.ramp_preset_options
        onSelected: label => root.on_preset_chosen(label)
    }

    Rectangle {
        objectName: "graph"
        y: 72
        width: root.width
        height: 104
        radius: 3
        color: Qt.rgba(1, 1, 1, 10 / 255)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 20 / 255)
        clip: true

        Rectangle {
            y: 78
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 36 / 255)
        }

        Repeater {
            objectName: "bars"
            model: root.clip.speed_samples

            SpeedRampGraphBar {
                graph_width: root.width
            }
        }

        Repeater {
            objectName: "handles"
            model: root.clip.speed_points

            SpeedRampPointHandle {
                clip_id: root.clip.id
                graph_width: root.width
            }
        }

        Loader {
            objectName: "SpeedRampEmptyHint"
            x: 8
            y: 8
            active: !root.clip.has_ramp
            sourceComponent: TextLabel {
                text: "Pick a preset to add a speed ramp."
                color: "#5C6578"
                font.pixelSize: 11
                font.weight: 400
            }
        }
    }

    Loader {
        id: effectiveRow

        objectName: "SpeedRampEffectiveSpeedRow"
        y: 186
        width: root.width
        active: root.clip.has_ramp
        sourceComponent: TextLabel {
            width: root.width
            text: "Effective speed " + UiFormat.format_rounded(root.clip.ramp_average, 2) + "×."
            color: "#5C6578"
            font.pixelSize: 11
            font.weight: 400
        }
    }
}
