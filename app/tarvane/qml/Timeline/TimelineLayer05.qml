import QtQuick
import Tarvane

// The insertion point of a library item that will be inserted.
TimelineInsertBar {
    required property var panel

    frame: panel.drop_target.insert_at
    lane: panel.drop_target.track_index
}
