import QtQuick

// The scroll view of the editor's own panels: a clipping flickable with the
// shared overlay bars along its right and bottom edges and a corner square
// where they meet. A bar exists while its content is longer than the view
// or while it is pressed or pointed at; the bars fade in while the content
// scrolls or resizes and while one is held or pointed at, and fade out
// 1.1 s after the last scroll.
//
// A view that sets `keep_bar_down` keeps its side bar drawn, without
// fading, while its content is longer than the view, for content a reader
// would not otherwise know goes on; `keep_bar_across` does so for the bottom
// bar while the content is wider than the view. A view that takes the keys itself (activeFocusOnTab) is framed
// while it has them and can pass them to `key_step`.
//
// Children declared inside the view go into the flickable's content;
// set `content_width` and `content_height` to the content's size. A wheel
// notch scrolls the content by three lines (WheelStepHandler).
//
// Keyboard focus moving to an item of the content that lies out of view
// scrolls to bring the item in.
//
// Content scrolled wholly out of the view tells assistive technology it is
// not showing: the toolkit calls an item showing wherever it lies in the
// window, clipped away or not. Every item that lies, with all it holds,
// outside the view is made transparent while it does (it is clipped away, so
// nothing on screen changes, and focus, Tab and input are untouched), and
// gets its own opacity back, binding and all, once any of it is in sight.
Item {
    id: root

    default property alias content: flick.flickableData
    property alias flickable: flick
    property real content_width: root.width
    property real content_height: 0
    property bool keep_bar_down: false
    property bool keep_bar_across: false
    readonly property bool cut_across: root.content_width > root.width
    // A bottom bar kept drawn lies over the view's last 10 px: the content
    // scrolls on by as much, so that its end shows above the bar.
    readonly property real scrolled_height: root.content_height + (root.keep_bar_across && root.cut_across ? 10 : 0)
    readonly property bool cut_down: root.scrolled_height > root.height

    // The scroll position, 0 at the start and negative when scrolled.
    readonly property real viewport_x: -flick.contentX
    readonly property real viewport_y: -flick.contentY

    property bool vbar_pressed: false
    property bool vbar_hovered: false
    property bool hbar_pressed: false
    property bool hbar_hovered: false
    readonly property bool vbar_shown: root.cut_down || root.vbar_pressed || root.vbar_hovered
    readonly property bool hbar_shown: root.cut_across || root.hbar_pressed || root.hbar_hovered

    property bool recently_scrolled: false
    readonly property real bar_opacity_target: root.recently_scrolled || root.vbar_pressed || root.vbar_hovered
                                               || root.hbar_pressed || root.hbar_hovered ? 1 : 0
    property real bar_opacity: root.bar_opacity_target

    // The items scrolled out, each with what holds its opacity at 0.
    property var scrolled_out: new Map()

    // The extent of the content's parts, read once: the toolkit follows it
    // only once it is read, and from then on says when a part grows, shrinks
    // or moves.
    property rect content_extent

    Behavior on bar_opacity {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    // Scrolls so that the content position `y` (0 at the top) is at the
    // view's top, within the scrollable range.
    function scroll_to_y(y) {
        flick.contentY = Math.max(Math.min(y, flick.contentHeight - flick.height), 0)
    }

    // Scrolls for a key as a text view does: Up and Down by a wheel line,
    // Page Up and Page Down by the view less a line, Home and End to the
    // content's ends. False for any other key.
    function key_step(key: int): bool {
        const line = vertical_wheel.line_height
        const page = Math.max(flick.height - line, line)
        const steps = new Map([[Qt.Key_Up, -line], [Qt.Key_Down, line], [Qt.Key_PageUp, -page],
                               [Qt.Key_PageDown, page], [Qt.Key_Home, -flick.contentHeight],
                               [Qt.Key_End, flick.contentHeight]])
        if (!steps.has(key))
            return false
        root.scroll_to_y(flick.contentY + steps.get(key))
        return true
    }

    function mark_scrolled() {
        root.recently_scrolled = true
        idle.restart()
    }

    // Asks, at most once a turn of the event loop, which content items are
    // scrolled out (see the opening comment).
    function note_scrolled_out() {
        Qt.callLater(root.find_scrolled_out) // qmllint disable
    }

    function find_scrolled_out() {
        const now = new Map()
        // True when `item` and everything in it lie outside the view; the
        // items for which it is true go into `now`. A hidden item draws
        // nothing and says so itself.
        const outside = item => {
            if (!item.visible)
                return true
            const place = item.mapToItem(flick, 0, 0)
            let out = place.y >= flick.height || place.y + item.height <= 0
                || place.x >= flick.width || place.x + item.width <= 0
            for (let i = 0; i < item.children.length; ++i) {
                if (!outside(item.children[i]))
                    out = false
            }
            if (out)
                now.set(item, root.scrolled_out.get(item) ?? transparent.createObject(item, { target: item }))
            return out
        }
        const content = flick.contentItem
        for (let i = 0; i < content.children.length; ++i)
            outside(content.children[i])
        for (const [item, hold] of root.scrolled_out) {
            if (!now.has(item))
                root.give_back(hold)
        }
        for (const hold of now.values())
            hold.when = true
        root.scrolled_out = now
    }

    // Gives an item its own opacity back. The hold of an item destroyed since
    // went with it, and JavaScript can no longer call it.
    function give_back(hold) {
        try {
            hold.when = false
            hold.destroy()
        } catch (gone) {
            // Nothing is left to give back.
        }
    }

    // Scrolls, within the range, so that the item with the keyboard focus
    // shows (its start, where it is larger than the view), if it lies in the
    // content.
    function show_focus() {
        const item = root.Window.activeFocusItem
        if (item === null)
            return
        let inside = false
        for (let up = item.parent; up && !inside; up = up.parent)
            inside = up === flick.contentItem
        if (!inside)
            return
        const start = item.mapToItem(flick.contentItem, 0, 0)
        flick.contentX = root.brought_in(start.x, item.width, flick.contentX, flick.width, flick.contentWidth)
        flick.contentY = root.brought_in(start.y, item.height, flick.contentY, flick.height, flick.contentHeight)
    }

    // Where the view at `at`, `room` long over content `whole` long, moves
    // to for an item `length` long at `start` to show.
    function brought_in(start: real, length: real, at: real, room: real, whole: real): real {
        if (!(whole - room > 0))
            return at
        if (start < at)
            return Math.max(start, 0)
        if (start + length > at + room)
            return Math.min(start, start + length - room, whole - room)
        return at
    }

    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            root.show_focus()
        }
    }

    onWidthChanged: {
        root.mark_scrolled()
        root.note_scrolled_out()
    }
    onHeightChanged: root.note_scrolled_out()
    onScrolled_heightChanged: {
        root.mark_scrolled()
        root.note_scrolled_out()
    }
    onVisibleChanged: root.note_scrolled_out()
    Component.onCompleted: {
        root.content_extent = flick.contentItem.childrenRect
        root.note_scrolled_out()
    }

    Connections {
        target: flick.contentItem

        function onChildrenRectChanged() {
            root.content_extent = flick.contentItem.childrenRect
            root.note_scrolled_out()
        }
    }

    Component {
        id: transparent

        Binding {
            property: "opacity"
            value: 0
            when: false
            restoreMode: Binding.RestoreBindingOrValue
        }
    }

    Timer {
        id: idle

        interval: 1100
        onTriggered: root.recently_scrolled = false
    }

    Flickable {
        id: flick

        anchors.fill: parent
        clip: true
        contentWidth: Math.max(root.content_width, root.width)
        contentHeight: Math.max(root.scrolled_height, root.height)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded

        onContentXChanged: {
            root.mark_scrolled()
            root.note_scrolled_out()
            hbar.offset = -flick.contentX
        }
        onContentYChanged: {
            root.mark_scrolled()
            root.note_scrolled_out()
            vbar.offset = -flick.contentY
        }

        // A wheel notch scrolls three lines, not the few pixels a flick gives.
        WheelStepHandler {
            id: vertical_wheel

            objectName: "vertical_wheel"
            flickable: flick
        }

        WheelStepHandler {
            objectName: "horizontal_wheel"
            flickable: flick
            orientation: Qt.Horizontal
        }
    }

    // The bars stay in the tree; a bar that is not shown is neither drawn
    // nor reached by the pointer.
    ScrollBar {
        id: vbar

        objectName: "vertical_bar"
        visible: root.vbar_shown
        x: root.width - 10
        y: 0
        width: 10
        height: root.hbar_shown ? root.height - 10 : root.height
        opacity: root.keep_bar_down && root.cut_down ? 1 : root.bar_opacity
        horizontal: false
        content_length: flick.contentHeight
        visible_length: flick.height
        offset: -flick.contentY
        background: "#992A3142"
        onOffsetChanged: flick.contentY = -vbar.offset
        onPressedChanged: root.vbar_pressed = vbar.pressed
        onHoveredChanged: root.vbar_hovered = vbar.hovered
    }

    ScrollBar {
        id: hbar

        objectName: "horizontal_bar"
        visible: root.hbar_shown
        x: 0
        y: root.height - 10
        width: root.vbar_shown ? root.width - 10 : root.width
        height: 10
        opacity: root.keep_bar_across && root.cut_across ? 1 : root.bar_opacity
        horizontal: true
        content_length: flick.contentWidth
        visible_length: flick.width
        offset: -flick.contentX
        background: "#992A3142"
        onOffsetChanged: flick.contentX = -hbar.offset
        onPressedChanged: root.hbar_pressed = hbar.pressed
        onHoveredChanged: root.hbar_hovered = hbar.hovered
    }

    Rectangle {
        objectName: "focus_frame"
        visible: root.activeFocus
        anchors.fill: parent
        color: "transparent"
        border.color: "#D4A017"
        border.width: 1
    }

    Rectangle {
        objectName: "corner"
        visible: root.vbar_shown && root.hbar_shown
        x: root.width - 10
        y: root.height - 10
        width: 10
        height: 10
        opacity: root.bar_opacity
        color: "#992A3142"

        MouseArea {
            anchors.fill: parent
        }
    }
}
