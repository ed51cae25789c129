import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable type unqualified

// The inspector side panel. It edits nothing itself: from the selection and
// the published project it works out which clip is selected and on what kind
// of track, and shows exactly one body for that state. Every body fills the
// panel; the rounded clip keeps their content inside the corners.
//
// Each body is a Loader, so a body lives only while its state holds: picking
// another clip of the same kind keeps the body (tab, scroll position) and
// only hands it the new record; a clip of another kind builds a fresh one.
Rectangle {
    id: root

    // The host places and sizes the panel with x, width and height.
    readonly property real body_width: root.width
    readonly property real body_height: root.height

    readonly property bool has_selection: TimelineState.selected_clip !== ""
    // The selected clip as found in the published project: `found`, the
    // clip's record and the kind code of the track that holds it.
    // A projection updates the project's models row by row and raises the
    // revision; the record itself may stay the same, so the lookup follows
    // the revision too.
    readonly property resolvedClip selected_clip: {
        root.follow(EditorState.projection_revision)
        return InspectorState.find_clip(EditorState.project.timeline, TimelineState.selected_track,
                                        TimelineState.selected_clip)
    }
    readonly property bool clip_found: root.has_selection && root.selected_clip.found
    // Track kind 2 holds text clips, 1 audio; every other code is visual.
    readonly property bool is_text_clip: root.clip_found && root.selected_clip.track_kind === 2
    readonly property bool is_audio_clip: root.clip_found && root.selected_clip.track_kind === 1
    readonly property bool is_visual_clip: root.clip_found && root.selected_clip.track_kind !== 1
        && root.selected_clip.track_kind !== 2

    // The body the current state asks for, and the one shown. The selection
    // writer sets the track and then the clip, so for a moment the ids name
    // a clip the track does not hold; the shown body follows once the
    // changes of one event have settled, and a clip of the same kind keeps
    // its body instead of passing through the missing-clip body.
    readonly property string wanted_body: !root.has_selection ? "InspectorEmptyBody"
        : !root.selected_clip.found ? "InspectorMissingClipBody"
        : root.is_text_clip ? "InspectorTextBranch"
        : root.is_audio_clip ? "InspectorAudioBranch"
        : "InspectorVisualBranch"
    property string shown_body: ""

    // Reads what a binding follows beside the value it returns (C++ state
    // that a projection rewrites in place, say). A call keeps the reads: the
    // QML compiler drops a read whose value goes unused, and a binding that
    // only names a property would then not follow it.
    function follow(...changes) {
    }

    function settle_body() {
        root.shown_body = root.wanted_body
    }

    Component.onCompleted: root.settle_body()
    onWanted_bodyChanged: Qt.callLater(root.settle_body) // qmllint disable type
    // qmllint disable unqualified

    // The open project as it is, while nothing is selected: what the title
    // bar calls it, its file, its canvas, rate, length and media. The file's
    // path (or "Not saved yet"), size, rate, length and count are each kept
    // on one line.
    readonly property var info_rows: {
        root.follow(EditorState.projection_revision)
        const project = EditorState.project
        const timeline = project.timeline
        const num = timeline.fps_num
        const den = timeline.fps_den
        const rate = den > 0 ? Math.round(num / den * 100) / 100 : 0
        const end = TimeFormat.timeline_end_frame(timeline)
        const media = project.media ? project.media.count : 0
        return [
            { label: "Name", value: EditorState.project_title !== "" ? EditorState.project_title : project.name },
            { label: "File", value: EditorState.has_project_path ? EditorState.project_path : "Not saved yet",
              path: EditorState.has_project_path, whole: !EditorState.has_project_path },
            { label: "Canvas", value: Math.round(timeline.canvas_width) + " \u00d7 " + Math.round(timeline.canvas_height), whole: true },
            { label: "Frame rate", value: rate > 0 ? rate + " fps" : "", whole: true },
            { label: "Duration", value: TimeFormat.format_timecode(end, num, den, timeline.drop_frame), whole: true },
            { label: "Media", value: media === 1 ? "1 file" : media + " files", whole: true }
        ]
    }

    color: "#1A2030"
    radius: 6
    border.width: 0

    Rectangle {
        id: clipper

        objectName: "inspector_clip"
        width: root.body_width
        height: root.body_height
        radius: 6
        color: "transparent"
        clip: true

        Loader {
            objectName: "InspectorEmptyBody"
            active: root.shown_body === "InspectorEmptyBody"
            visible: active
            asynchronous: false
            sourceComponent: InspectorEmptyBody {
                body_width: root.body_width
                body_height: root.body_height
                info_rows: root.info_rows
            }
            onStatusChanged: if (status === Loader.Error) console.warn("InspectorEmptyBody failed to load")
        }

        Loader {
            objectName: "InspectorMissingClipBody"
            active: root.shown_body === "InspectorMissingClipBody"
            visible: active
            asynchronous: false
            sourceComponent: InspectorMissingClipBody {
                body_width: root.body_width
                body_height: root.body_height
            }
            onStatusChanged: if (status === Loader.Error) console.warn("InspectorMissingClipBody failed to load")
        }

        Loader {
            objectName: "InspectorTextBranch"
            active: root.shown_body === "InspectorTextBranch"
            visible: active
            asynchronous: false
            sourceComponent: TextClipInspector {
                width: root.body_width
                height: root.body_height
                clip: root.selected_clip.clip
                track_id: TimelineState.selected_track
            }
            onStatusChanged: if (status === Loader.Error) console.warn("InspectorTextBranch failed to load")
        }

        Loader {
            objectName: "InspectorVisualBranch"
            active: root.shown_body === "InspectorVisualBranch"
            visible: active
            asynchronous: false
            sourceComponent: VisualClipInspector {
                width: root.body_width
                height: root.body_height
                clip: root.selected_clip.clip
            }
            onStatusChanged: if (status === Loader.Error) console.warn("InspectorVisualBranch failed to load")
        }

        Loader {
            objectName: "InspectorAudioBranch"
            active: root.shown_body === "InspectorAudioBranch"
            visible: active
            asynchronous: false
            sourceComponent: AudioClipInspector {
                width: root.body_width
                height: root.body_height
                clip: root.selected_clip.clip
            }
            onStatusChanged: if (status === Loader.Error) console.warn("InspectorAudioBranch failed to load")
        }
    }
}
