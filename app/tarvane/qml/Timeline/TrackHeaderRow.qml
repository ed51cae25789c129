import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// The header of one track left of its lane: the track's name and its
// toggles, each with a glyph and a tooltip of its own: hide on tracks other
// than audio, mute and voice (the source music ducks under) on audio
// tracks, and lock on every track. A click only asks the application to
// flip the flag; the toggle lights up when the track is published again.
Rectangle {
    id: root

    // The track's record: a trackRow, or the track model's row.
    property var track
    property int row_index: 0
    readonly property bool is_audio: !!track && track.kind === 1

    height: 60
    color: "#161C28"

    // Locking the track of the selected clip clears the selection first.
    function toggle_locked() {
        if (!root.track.locked && TimelineState.selected_track === root.track.id)
            EditorCommands.clear_selection()
        EditorState.set_track_flag(root.track.id, "locked", !root.track.locked)
    }

    function toggle_flag(flag, value) {
        EditorState.set_track_flag(root.track.id, flag, !value)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 2

        TextLabel {
            objectName: "track_name"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: root.track ? root.track.name : ""
            font.pixelSize: 11
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            color: !root.track || root.track.enabled ? "#EEF0F4" : "#9AA3B5"
        }

        Loader {
            objectName: "TrackEnabledToggle"
            active: !root.is_audio
            visible: active
            Layout.minimumWidth: 18
            Layout.maximumWidth: 18
            Layout.minimumHeight: 18
            Layout.maximumHeight: 18
            Layout.alignment: Qt.AlignTop
            sourceComponent: TrackToggle {
                glyph: "hide"
                name: "Hide track"
                tip: root.track.enabled ? "Hide this track" : "Show this track" // qmllint disable unqualified
                active: !root.track.enabled // qmllint disable unqualified
                onToggled: {
                    AppState.bump_interaction()
                    root.toggle_flag("enabled", root.track.enabled) // qmllint disable unqualified
                }
            }
        }

        Loader {
            objectName: "TrackMutedToggle"
            active: root.is_audio
            visible: active
            Layout.minimumWidth: 18
            Layout.maximumWidth: 18
            Layout.minimumHeight: 18
            Layout.maximumHeight: 18
            Layout.alignment: Qt.AlignTop
            sourceComponent: TrackToggle {
                glyph: "mute"
                name: "Mute track"
                tip: root.track.muted ? "Unmute this track" : "Mute this track" // qmllint disable unqualified
                active: root.track.muted // qmllint disable unqualified
                onToggled: {
                    AppState.bump_interaction()
                    root.toggle_flag("muted", root.track.muted) // qmllint disable unqualified
                }
            }
        }

        Loader {
            objectName: "TrackDuckToggle"
            active: root.is_audio
            visible: active
            Layout.minimumWidth: 18
            Layout.maximumWidth: 18
            Layout.minimumHeight: 18
            Layout.maximumHeight: 18
            Layout.alignment: Qt.AlignTop
            sourceComponent: TrackToggle {
                glyph: "voice"
                name: "Voice track"
                // qmllint disable unqualified
                tip: root.track.duck_source ? "Voice track: music ducks under it. Click to stop"
                                            : "Make this the voice track: music ducks under it"
                // qmllint enable unqualified
                active: root.track.duck_source // qmllint disable unqualified
                onToggled: {
                    AppState.bump_interaction()
                    root.toggle_flag("duck-source", root.track.duck_source) // qmllint disable unqualified
                }
            }
        }

        TrackToggle {
            objectName: "TrackLockToggle"
            Layout.minimumWidth: 18
            Layout.maximumWidth: 18
            Layout.minimumHeight: 18
            Layout.maximumHeight: 18
            Layout.alignment: Qt.AlignTop
            glyph: "lock"
            name: "Lock track"
            tip: !!root.track && root.track.locked ? "Unlock this track" : "Lock this track"
            active: !!root.track && root.track.locked
            onToggled: {
                AppState.bump_interaction()
                root.toggle_locked()
            }
        }
    }
}
