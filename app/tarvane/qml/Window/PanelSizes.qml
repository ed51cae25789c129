import QtQml

// The editor's panel sizes. The main window owns one, so the sizes the user
// dragged to survive the editor screen being dropped and built again.
QtObject {
    // The narrowest a side panel is laid out at, read as PanelSizes.SideLeast:
    // a splitter takes a side panel no narrower on a window with room for
    // three, and a clip inspector shown narrower still keeps this width for
    // its content, which then scrolls sideways.
    enum Least {
        SideLeast = 350
    }

    // Each side panel opens at its narrowest.
    property real library_width: PanelSizes.SideLeast
    property real inspector_width: PanelSizes.SideLeast
    property real assistant_width: PanelSizes.SideLeast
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
