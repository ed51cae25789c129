import QtQuick
import Tarvane
import Tarvane.Globals

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The inspector body of a clip on an audio track: the tab strip over one
// scrolling column, on the Audio tab with the Audio, Speed and Speed ramp
// sections, 16 px apart inside a 16 px padding, on the Speech to text tab
// with the words of the clip's file. A clip without media (none can reach an
// audio track today) gets an empty column.
Item {
    id: root

    property clipInfo clip
    readonly property bool is_media: root.clip.media !== ""
    // The content keeps the inspector's narrowest width; in a narrower body
    // (a large scale on a small screen) it scrolls sideways, so that every
    // unit and keyframe button stays in reach.
    readonly property real content_width: Math.max(root.width, PanelSizes.SideLeast)
    readonly property real column_width: root.content_width - 10
    readonly property real section_width: root.column_width - 32
    readonly property real scroll_height: Math.max(root.height - 50, 0)

    InspectorTabStrip {
        id: tab_strip

        objectName: "tab_strip"
        tabs: ["Audio", "Speech to text"]
        working_tabs: root.is_media ? [0, 1] : [0]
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
                objectName: "SpeechToTextHost"
                active: root.is_media && tab_strip.current_tab === 1
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: SpeechToTextSection {
                    media_id: root.clip.media
                    has_audio: root.clip.has_audio
                    width: root.section_width
                }
            }

            Loader {
                objectName: "AudioSectionHost"
                active: root.is_media && tab_strip.current_tab === 0
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: AudioSection {
                    clip: root.clip
                    width: root.section_width
                }
            }

            Loader {
                objectName: "AudioSpacer"
                active: root.is_media && tab_strip.current_tab === 0
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: InspectorSpacer {
                    width: root.section_width
                }
            }

            Loader {
                objectName: "AudioSpeedBranch"
                active: root.is_media && tab_strip.current_tab === 0
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: SpeedSection {
                    clip: root.clip
                    width: root.section_width
                }
            }

            Loader {
                objectName: "AudioSpeedRampBranch"
                active: root.is_media && tab_strip.current_tab === 0
                visible: active
                asynchronous: false
                width: root.section_width
                sourceComponent: SpeedRampSection {
                    clip: root.clip
                    width: root.section_width
                }
            }
        }
    }
}
