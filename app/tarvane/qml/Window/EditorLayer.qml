import QtQuick
import Tarvane
import Tarvane.Globals

// The editor screen: the top bar across the full width and, inside an 8 px
// margin, a row of panels (library, preview, inspector and, while shown, the
// assistant) above the timeline, with 5 px drag bars between them.
//
//   +------------------------ top bar (40) ------------------------+
//   | library | | preview (the rest) | | inspector | | assistant   |
//   |   L     | |        P           | |    I      | |    A        |
//   |--------------------- timeline splitter (5) -----------------|
//   |                      timeline  (T)                          |
//   +---------------------------- 8 -------------------------------+
//
// The library, inspector and assistant widths and the timeline height are
// fixed sizes owned by the main window; the preview panel takes what the
// row has left and the row what the timeline leaves. The preview keeps at
// least the width its transport row needs: the window is never narrower,
// and the side panels' bars stop where they would squeeze it.
Item {
    id: root

    required property PanelSizes sizes

    readonly property real row_width: root.width - 16
    readonly property real row_height: Math.max(0, root.height - 40 - 8 - 5 - root.sizes.timeline_height)
    readonly property real assistant_space: AppState.assistant_visible ? root.sizes.assistant_width + 5 : 0
    readonly property real preview_width: Math.max(0, root.row_width - root.sizes.library_width
        - root.sizes.inspector_width - 10 - root.assistant_space)
    readonly property real preview_x: root.sizes.library_width + 5
    readonly property real inspector_x: root.preview_x + root.preview_width + 5
    readonly property real assistant_x: root.inspector_x + root.sizes.inspector_width + 5
    readonly property real preview_minimum: previewPlayer.minimum_width
    // How far a side panel may still grow into the preview.
    readonly property real preview_slack: Math.max(0, root.preview_width - root.preview_minimum)
    // Every panel keeps its own minimum: the library and the player their
    // fixed parts, the assistant its header and composer. The panel row is as
    // high as the tallest of them needs; the player is the only panel of the
    // row that shrinks, down to its minimum width.
    readonly property real row_minimum_height: Math.max(assetBrowser.implicitHeight, previewPlayer.minimum_height,
        assistantPanel.item ? (assistantPanel.item as AssistantPanel).minimum_height : 0)
    readonly property real minimum_width: 16 + root.sizes.library_width + root.sizes.inspector_width + 10
        + root.assistant_space + root.preview_minimum
    readonly property real minimum_height: 40 + root.row_minimum_height + 5 + root.sizes.timeline_height + 8
    // The timeline grows only into what leaves the panel row its minimum.
    readonly property real timeline_limit: Math.max(280, Math.min(800, root.height - 40 - 5 - 8
        - root.row_minimum_height))

    TopBar {
        objectName: "TopBar"
        width: root.width
    }

    Item {
        id: body

        objectName: "body"
        y: 40
        width: root.width
        height: root.height - 40

        Item {
            id: panelRow

            objectName: "panel_row"
            x: 8
            width: root.row_width
            height: root.row_height

            AssetBrowser {
                id: assetBrowser

                objectName: "AssetBrowser"
                width: root.sizes.library_width
                height: panelRow.height
            }

            PanelSplitter {
                objectName: "library_splitter"
                x: root.sizes.library_width
                width: 5
                height: panelRow.height
                size: root.sizes.library_width
                maximum: Math.min(800, root.sizes.library_width + root.preview_slack)
                onRequested: size => root.sizes.library_width = size
            }

            PreviewPlayer {
                id: previewPlayer

                objectName: "PreviewPlayer"
                x: root.preview_x
                width: root.preview_width
                height: panelRow.height
            }

            PanelSplitter {
                objectName: "inspector_splitter"
                x: root.inspector_x - 5
                width: 5
                height: panelRow.height
                size: root.sizes.inspector_width
                maximum: Math.min(800, root.sizes.inspector_width + root.preview_slack)
                grow_direction: -1
                onRequested: size => root.sizes.inspector_width = size
            }

            InspectorPanel {
                objectName: "InspectorPanel"
                x: root.inspector_x
                width: root.sizes.inspector_width
                height: panelRow.height
            }

            LayerSlot {
                objectName: "assistant_splitter"
                x: root.assistant_x - 5
                width: 5
                height: panelRow.height
                active: AppState.assistant_visible
                sourceComponent: PanelSplitter {
                    size: root.sizes.assistant_width // qmllint disable unqualified
                    maximum: Math.min(800, root.sizes.assistant_width + root.preview_slack) // qmllint disable unqualified
                    grow_direction: -1
                    onRequested: size => root.sizes.assistant_width = size // qmllint disable unqualified
                }
            }

            LayerSlot {
                id: assistantPanel

                objectName: "AssistantPanel"
                x: root.assistant_x
                width: root.sizes.assistant_width
                height: panelRow.height
                active: AppState.assistant_visible
                sourceComponent: AssistantPanel {}
            }
        }

        PanelSplitter {
            objectName: "timeline_splitter"
            x: 8
            y: root.row_height
            width: root.row_width
            height: 5
            vertical: false
            size: root.sizes.timeline_height
            minimum: 280
            maximum: root.timeline_limit
            grow_direction: -1
            onRequested: size => root.sizes.timeline_height = size
        }

        TimelinePanel {
            objectName: "TimelinePanel"
            x: 8
            y: root.row_height + 5
            width: root.row_width
            height: root.sizes.timeline_height
        }
    }
}
