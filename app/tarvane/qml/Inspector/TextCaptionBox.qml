import QtQuick
import Tarvane
import Tarvane.Editor

// The cursor delegate reads the input by id.
// qmllint disable unqualified

// The caption text box of the text inspector: a 96 px box that scrolls its
// wrapped text in a 76 px view and keeps the cursor in sight while typing.
// Typing only reports the text (`edited`); the caption is committed once,
// when the box loses keyboard focus (`committed`). Enter starts a new line;
// Tab leaves the box.
Rectangle {
    id: root

    // The caption shown; the inspector keeps it while the user types.
    property string text
    readonly property alias input: text_input
    readonly property alias scroll: text_scroll
    readonly property real text_width: Math.max(root.width - 20, 0)
    readonly property real content_height: Math.max(text_input.implicitHeight, 76)

    signal edited(string text)
    signal committed(string text)

    height: 96
    radius: 6
    color: text_input.activeFocus ? "#202020" : "#1A1A1A"
    border.color: "#D4A017"
    border.width: text_input.activeFocus ? 1 : 0

    Behavior on color {
        ColorAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Behavior on border.width {
        NumberAnimation {
            duration: 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    function leave(event, forward) {
        event.accepted = true
        const next = text_input.nextItemInFocusChain(forward)
        if (next && next !== text_input)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // Keeps the cursor between 8 px from the top and 24 px from the bottom.
    function follow_cursor() {
        text_scroll.flickable.contentY = -PromptLogic.keep_caret_in_view(76, root.content_height,
                                                                       text_input.cursorRectangle.y,
                                                                       -text_scroll.flickable.contentY)
    }

    MouseArea {
        objectName: "text_box_touch"
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onClicked: text_input.forceActiveFocus()
    }

    FadingScrollView {
        id: text_scroll

        objectName: "text_scroll"
        x: 10
        y: 10
        width: root.text_width
        height: 76
        content_width: root.text_width
        content_height: root.content_height

        TextEdit {
            id: text_input

            objectName: "text_input"
            width: root.text_width
            height: root.content_height
            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: "#EEF0F4"
            selectedTextColor: "#EEF0F4"
            selectionColor: "#54D4A017"
            cursorDelegate: Rectangle {
                width: 1
                color: "#EEF0F4"
                visible: text_input.cursorVisible
            }
            font.pixelSize: 13
            font.weight: 400
            selectByMouse: true
            activeFocusOnTab: true

            // A caption holds no tab character: Tab and Shift+Tab leave the
            // box for the next or previous field, as from any other field.
            Keys.onTabPressed: event => root.leave(event, true)
            Keys.onBacktabPressed: event => root.leave(event, false)

            // Only the user's typing is an edit; the caption arriving from
            // the clip is not.
            onTextChanged: if (text_input.activeFocus) root.edited(text_input.text)
            onActiveFocusChanged: if (!text_input.activeFocus) root.committed(text_input.text)
            onCursorRectangleChanged: root.follow_cursor()
        }
    }

    TextLabel {
        objectName: "text_box_overlay_label"
        x: 10
        y: 10
        width: root.text_width
        height: 19
        text: text_input.text === "" && text_input.preeditText === "" ? "Default text" : ""
        color: "#5C6578"
        verticalAlignment: Text.AlignVCenter
    }
}
