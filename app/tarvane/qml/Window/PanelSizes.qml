import QtQml

// The editor's panel sizes. The main window owns one, so the sizes the user
// dragged to survive the editor screen being dropped and built again.
QtObject {
    property real library_width: 350
    property real inspector_width: 350
    property real assistant_width: 350
    property real timeline_height: 400
    // False while the timeline keeps its default height, which gives way on
    // a short window; any size set since is the user's.
    property bool timeline_height_set: false

    // False until the user sets a side panel's width: on a narrow window the
    // library's and inspector's defaults then give the preview the room of a
    // hidden assistant.
    property bool side_widths_set: false

    onTimeline_heightChanged: timeline_height_set = true
}
