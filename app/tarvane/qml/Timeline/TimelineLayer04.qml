import QtQuick
import Tarvane

// The insertion point of a moved clip that will be inserted.
TimelineInsertBar {
    required property var panel

    frame: panel.move_snap.insert_at
    lane: panel.move_snap.track_index
}
