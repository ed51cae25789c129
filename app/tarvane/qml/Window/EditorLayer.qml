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
// sizes owned by the main window; the preview panel takes what the row has
// left and the row what the timeline leaves. The preview keeps at least the
// width its whole transport row needs, and the side panels' bars stop where
// they would squeeze it.
//
// The window can be made as small as the panels at their least sizes (below),
// whatever sizes they were dragged to, and never leaves its screen, so on a
// small screen (or at a large scale) it can be narrower or lower still. Where
// the window is smaller than the panels' own sizes need, they give way in
// turn, and get their own sizes back as soon as there is room:
//   across: the side panels shrink to their least width (the bars' minimum),
//           then on to a floor; the preview keeps its transport row until the
//           side panels are at that floor, then every panel shrinks alike;
//   down:   the timeline shrinks to its least height, then on to a floor;
//           the panel row keeps its least height until then, and below that
//           both shrink alike.
// A short window (one that cannot give the timeline 280 and the panel row as
// much) lets the timeline's bar take it down to its toolbar, ruler and one
// lane, so the preview can be made as tall as the rest; and until the user
// sets the timeline's height, its default gives way there, leaving the panel
// row half the height.
// A narrow window (one whose row cannot give the library, the preview and the
// inspector 350 each) lets the side panels' bars take them down to the floor,
// so the preview can be widened; a drag there holds the other side panels at
// the widths they are shown at, so the preview gets what the dragged one
// gives up. Until the user sets a side panel's width, hiding the assistant
// there gives its room to the preview: the library and the inspector keep the
// widths they have beside it.
Item {
    id: root

    required property PanelSizes sizes

    // The least width of a side panel (its bar's minimum) and of the timeline.
    readonly property real side_least: PanelSizes.SideLeast
    readonly property real timeline_least: 280
    // The timeline's toolbar (40), ruler (30) and one lane with its gap (68).
    readonly property real timeline_compact: 40 + 30 + 68
    // How far the panels give way below those least sizes before the preview's
    // transport row and the panel row give way too.
    readonly property real side_floor: 160
    readonly property real timeline_floor: 100

    readonly property real row_width: root.width - 16
    readonly property bool narrow_window: root.row_width - 15 < 3 * root.side_least
    // The least width a side panel's bar leaves it on this window.
    readonly property real side_bound: root.narrow_window ? root.side_floor : root.side_least
    // On a narrow window, the width a side panel at its default is shown at
    // beside the assistant and a preview at its least width.
    readonly property real side_beside_assistant: Math.floor((root.row_width - 15 - root.preview_minimum) / 3)
    readonly property real assistant_space: AppState.assistant_visible ? root.sizes.assistant_width + 5 : 0
    // The row's width for the panels themselves, without the bars between them.
    readonly property real panels_space: Math.max(0, root.row_width - 10 - (AppState.assistant_visible ? 5 : 0))
    // The shown widths: [library, preview, inspector, assistant].
    readonly property var shown_widths: {
        if (root.narrow_window && !AppState.assistant_visible && !root.sizes.side_widths_set
                && root.side_beside_assistant >= root.side_floor) {
            const library = Math.min(root.sizes.library_width, root.side_beside_assistant)
            const inspector = Math.min(root.sizes.inspector_width, root.side_beside_assistant)
            return [library, root.panels_space - library - inspector, inspector, 0]
        }
        const wanted = [root.sizes.library_width, root.preview_minimum, root.sizes.inspector_width,
                        AppState.assistant_visible ? root.sizes.assistant_width : 0]
        const least = wanted.map((w, i) => i === 1 ? w : Math.min(w, root.side_least))
        const floor = least.map((w, i) => i === 1 ? w : Math.min(w, root.side_floor))
        return root.fit_sizes(root.panels_space, [wanted, least, floor])
    }
    readonly property real library_shown: root.shown_widths[0]
    readonly property real inspector_shown: root.shown_widths[2]
    readonly property real assistant_shown: root.shown_widths[3]
    readonly property real preview_width: Math.max(0, root.panels_space - root.library_shown
        - root.inspector_shown - root.assistant_shown)
    readonly property real preview_x: root.library_shown + 5
    readonly property real inspector_x: root.preview_x + root.preview_width + 5
    readonly property real assistant_x: root.inspector_x + root.inspector_shown + 5
    readonly property real preview_minimum: previewPlayer.minimum_width
    // How far a side panel may still grow into the preview.
    readonly property real preview_slack: Math.max(0, root.preview_width - root.preview_minimum)
    // Every panel keeps its own minimum: the library and the player their
    // fixed parts, the assistant its header and composer. The panel row is as
    // high as the tallest of them needs; the player is the only panel of the
    // row that shrinks, down to its minimum width.
    readonly property real row_minimum_height: Math.max(assetBrowser.implicitHeight, previewPlayer.minimum_height,
        assistantPanel.item ? (assistantPanel.item as AssistantPanel).minimum_height : 0)
    // The window's least size: every panel at its least size (the one it
    // gives way to), whatever size the user dragged it to, so a window
    // restored from maximised fits where it was before, and the preview with
    // its transport row's time, play and full-screen buttons.
    readonly property real minimum_width: 16 + 10 + (AppState.assistant_visible ? 5 : 0)
        + (AppState.assistant_visible ? 3 : 2) * root.side_least + previewPlayer.least_width
    readonly property real minimum_height: 40 + root.row_minimum_height + 5 + root.timeline_compact + 8
    // How much of the top bar's right end the window buttons take.
    readonly property real window_buttons_width: topBar.window_buttons_span
    // The height below the top bar for the panel row and the timeline.
    readonly property real rows_space: Math.max(0, root.height - 40 - 5 - 8)
    readonly property bool short_window: root.rows_space < 2 * root.timeline_least
    // The least height the timeline's bar leaves it on this window.
    readonly property real timeline_bound: root.short_window ? root.timeline_compact : root.timeline_least
    // The height the timeline asks for: the one the user set, within its
    // bar's range; the default only as far as it leaves the panel row 280,
    // or half the height on a short window.
    readonly property real timeline_wanted: {
        const bounded = Math.max(root.sizes.timeline_height, root.timeline_bound)
        if (root.sizes.timeline_height_set)
            return bounded
        const row_share = Math.min(root.timeline_least, Math.floor(root.rows_space / 2))
        return Math.max(root.timeline_bound, Math.min(bounded, root.rows_space - row_share))
    }
    readonly property real timeline_shown: {
        const wanted = [root.row_minimum_height, root.timeline_wanted]
        const least = [wanted[0], Math.min(wanted[1], root.timeline_bound)]
        const floor = [wanted[0], Math.min(wanted[1], root.timeline_floor)]
        return root.fit_sizes(root.rows_space, [wanted, least, floor])[1]
    }
    readonly property real row_height: Math.max(0, root.rows_space - root.timeline_shown)
    // The timeline grows only into what leaves the panel row its minimum.
    readonly property real timeline_limit: Math.max(root.timeline_bound, Math.min(800, root.rows_space
        - root.row_minimum_height))

    // A side bar's drag: on a narrow window the other side panels are first
    // held at the widths they are shown at (their sizes could be wider, given
    // way), so the preview takes exactly what the dragged panel gives up.
    function set_side_width(name, size) {
        if (root.narrow_window) {
            const shown = root.shown_widths
            root.sizes.library_width = shown[0]
            root.sizes.inspector_width = shown[2]
            if (AppState.assistant_visible)
                root.sizes.assistant_width = shown[3]
        }
        root.sizes[name] = size
        root.sizes.side_widths_set = true
    }

    // The size a side bar's drag starts from: the width shown on a narrow
    // window, where it can be less than the one asked for.
    function side_drag_size(wanted, shown) {
        return root.narrow_window ? shown : wanted
    }

    // Shares `space` among panels whose sizes are given at successive levels
    // of giving way, each level no larger than the one before. With room for
    // the first level every panel gets it; otherwise the panels sit between
    // the two levels around `space`, each the same share of its way down, and
    // below the last level every panel shrinks in proportion to it. Sizes
    // that gave way are whole pixels, rounded down: the panel that takes the
    // rest (the preview, the panel row) gets at least its share.
    function fit_sizes(space, levels) {
        const total = sizes => sizes.reduce((sum, size) => sum + size, 0)
        if (total(levels[0]) <= space)
            return levels[0]
        const steps = levels.concat([levels[0].map(() => 0)])
        for (let k = 1; k < steps.length; ++k) {
            const lower = steps[k]
            if (total(lower) > space && k < steps.length - 1)
                continue
            const upper = steps[k - 1]
            const share = (space - total(lower)) / (total(upper) - total(lower))
            return lower.map((size, i) => Math.floor(size + (upper[i] - size) * Math.max(0, share)))
        }
        return steps[steps.length - 1]
    }

    TopBar {
        id: topBar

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
                width: root.library_shown
                height: panelRow.height
            }

            PanelSplitter {
                objectName: "library_splitter"
                x: root.library_shown
                width: 5
                height: panelRow.height
                size: root.side_drag_size(root.sizes.library_width, root.library_shown)
                minimum: root.side_bound
                maximum: Math.min(800, size + root.preview_slack)
                onRequested: size => root.set_side_width("library_width", size)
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
                size: root.side_drag_size(root.sizes.inspector_width, root.inspector_shown)
                minimum: root.side_bound
                maximum: Math.min(800, size + root.preview_slack)
                grow_direction: -1
                onRequested: size => root.set_side_width("inspector_width", size)
            }

            InspectorPanel {
                objectName: "InspectorPanel"
                x: root.inspector_x
                width: root.inspector_shown
                height: panelRow.height
            }

            LayerSlot {
                objectName: "assistant_splitter"
                x: root.assistant_x - 5
                width: 5
                height: panelRow.height
                active: AppState.assistant_visible
                sourceComponent: PanelSplitter {
                    size: root.side_drag_size(root.sizes.assistant_width, root.assistant_shown) // qmllint disable unqualified
                    minimum: root.side_bound // qmllint disable unqualified
                    maximum: Math.min(800, size + root.preview_slack) // qmllint disable unqualified
                    grow_direction: -1
                    onRequested: size => root.set_side_width("assistant_width", size) // qmllint disable unqualified
                }
            }

            LayerSlot {
                id: assistantPanel

                objectName: "AssistantPanel"
                x: root.assistant_x
                width: root.assistant_shown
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
            // A drag starts from the height shown, which on a small window
            // can be less than the one asked for.
            size: root.timeline_shown
            minimum: root.timeline_bound
            maximum: root.timeline_limit
            grow_direction: -1
            onRequested: size => root.sizes.timeline_height = size
        }

        TimelinePanel {
            objectName: "TimelinePanel"
            x: 8
            y: root.row_height + 5
            width: root.row_width
            height: root.timeline_shown
        }
    }
}
