import QtQml

// The editor's panel sizes. The main window owns one, so the sizes the user
// dragged to survive the editor screen being dropped and built again.
QtObject {
    property real library_width: 350
    property real inspector_width: 350
    property real assistant_width: 350
    property real timeline_height: 400
}
