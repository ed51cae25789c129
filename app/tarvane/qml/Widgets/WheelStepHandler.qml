import QtQuick

// Scrolls a flickable by whole wheel notches: one notch moves the content by
// the desktop's "lines per notch" (three by default) of 20 px, a touchpad's
// pixel deltas move it by those pixels. Qt Quick's own wheel handling flicks
// a view only a few pixels per notch. The handler takes the deltas along
// `orientation`. When its flickable's content does not overflow that way,
// the nearest enclosing flickable whose content does scrolls instead (the
// text inspector's preset strip lies inside the scrolling body), since the
// flickable itself would swallow the event.
WheelHandler {
    id: root

    required property Flickable flickable
    // Moves the content sideways, whichever way the wheel turns: for strips
    // that scroll only across.
    property bool sideways: false

    readonly property real line_height: 20

    // The content travel of one event along the handler's orientation:
    // positive moves the content towards its end.
    function travel(event) {
        const vertical = root.orientation === Qt.Vertical
        const pixels = vertical ? event.pixelDelta.y : event.pixelDelta.x
        if (pixels !== 0)
            return -pixels
        const notches = (vertical ? event.angleDelta.y : event.angleDelta.x) / 120
        return -notches * Qt.styleHints.wheelScrollLines * root.line_height
    }

    // Moves `view`'s content by `step` across (or down) within its range;
    // false when its content does not overflow that way.
    function scroll(view, across, step) {
        const room = across ? view.contentWidth - view.width : view.contentHeight - view.height
        if (!(room > 0))
            return false
        if (across)
            view.contentX = Math.min(Math.max(view.contentX + step, 0), room)
        else
            view.contentY = Math.min(Math.max(view.contentY + step, 0), room)
        return true
    }

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad

    // Scrolls the flickable, or the nearest enclosing one whose content
    // overflows that way, by `step`; false when none moved.
    function scroll_nearest(across, step) {
        for (let view = root.flickable; view; view = view.parent) {
            if (view instanceof Flickable && root.scroll(view, across, step))
                return true
            if (root.sideways)
                return false
        }
        return false
    }

    onWheel: event => {
        const step = root.travel(event)
        const across = root.sideways || root.orientation === Qt.Horizontal
        // With Shift a turn of the wheel moves content that overflows
        // sideways across; where none does, it scrolls as ever.
        if (!across && (event.modifiers & Qt.ShiftModifier) && root.scroll_nearest(true, step))
            return
        root.scroll_nearest(across, step)
    }
}
