import QtQuick
import Tarvane
import Tarvane.Globals

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The inspector body of a video, image or shape clip: the tab strip over one
// scrolling column of sections. The body edits nothing itself; it decides
// which sections the clip gets (shape size rows for shapes, speed for media
// clips, the audio clip's Audio section for a video that plays its own
// sound) and stacks them, 16 px apart inside a 16 px padding.
Item {
    id: root

    property clipInfo clip
    readonly property bool is_shape: root.clip.kind === "rect" || root.clip.kind === "ellipse"
    readonly property bool is_media: root.clip.media !== ""
    readonly property bool has_sound: root.is_media && root.clip.has_audio
    // The content keeps the inspector's narrowest width; in a narrower body
    // (a large scale on a small screen) it scrolls sideways, so that every
    // unit and keyframe button stays in reach.
    readonly property real content_width: Math.max(root.width, PanelSizes.SideLeast)
    readonly property real column_width: root.content_width - 10
    // The sections' width, inside the column's padding.
    readonly property real section_width: root.column_width - 32
    readonly property real scroll_height: Math.max(root.height - 50, 0)

    InspectorTabStrip {
        objectName: "tab_strip"
        tabs: ["Video", "Animation", "Tracking", "Adjustment"]
        strip_width: root.width
        strip_y: 0
    }

    FadingScrollView {
        id: scroll_view

        objectName: "scroll_view"
        y: 50
        width: root.width
        height: root.scroll_height
        content_width: root.content_width
        keep_bar_across: true
        content_height: content_column.height

        // A click on empty space of the body counts as an interaction.
        MouseArea {
            objectName: "background_area"
            width: root.content_width
            height: Math.max(scroll_view.height, content_column.height)
            onClicked: AppState.bump_interaction()
        }

        Column {
            id: content_column

            objectName: "content_column"
            x: (root.content_width - root.column_width) / 2
            width: root.column_width
            padding: 16
            spacing: 16

            Loader {
                objectName: "ShapeSection"
                active: root.is_shape
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: InspectorSectionHeader {
                    width: root.section_width
                    title: "Shape ^"
                }
            }

            Loader {
                objectName: "ShapeWidthRow"
                active: root.is_shape
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: ShapeSizeRow {
                    clip: root.clip
                    is_width: true
                    width: root.section_width
                }
            }

            Loader {
                objectName: "ShapeHeightRow"
                active: root.is_shape
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: ShapeSizeRow {
                    clip: root.clip
                    is_width: false
                    width: root.section_width
                }
            }

            Loader {
                objectName: "VisualSpacerA"
                active: root.is_shape
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: InspectorSpacer {
                    width: root.section_width
                }
            }

            TransformSection {
                objectName: "TransformSection"
                clip: root.clip
                width: root.section_width
            }

            InspectorSpacer {
                width: root.section_width
            }

            CropSection {
                objectName: "CropSection"
                clip: root.clip
                width: root.section_width
            }

            Loader {
                objectName: "VisualSpacerB"
                active: root.is_media
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: InspectorSpacer {
                    width: root.section_width
                }
            }

            Loader {
                objectName: "VisualSpeedBranch"
                active: root.is_media
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: SpeedSection {
                    clip: root.clip
                    width: root.section_width
                }
            }

            Loader {
                objectName: "VisualSpeedRampBranch"
                active: root.is_media
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: SpeedRampSection {
                    clip: root.clip
                    width: root.section_width
                }
            }

            Loader {
                objectName: "VisualAudioSpacer"
                active: root.has_sound
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: InspectorSpacer {
                    width: root.section_width
                }
            }

            Loader {
                objectName: "VisualAudioBranch"
                active: root.has_sound
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: AudioSection {
                    clip: root.clip
                    width: root.section_width
                }
            }

            InspectorSpacer {
                width: root.section_width
            }

            EffectsList {
                objectName: "EffectsList"
                clip: root.clip
                width: root.section_width
            }
        }
    }
}
