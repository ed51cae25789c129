import QtQuick
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The assistant column of the editor: a header, the provider setup card while
// no provider is configured, the conversation, the pending plan, and the
// prompt composer with the "Preview before applying" toggle. The panel keeps
// nothing of the conversation itself: everything comes from AssistantState,
// so hiding and showing the panel loses only the typed prompt and the scroll
// positions.
Item {
    id: root

    readonly property bool running: AssistantState.running
    // The least height that keeps the header, the plan card and the composer
    // whole, with the setup card's first lines (the rest scrolls); the
    // conversation is what shrinks.
    readonly property real setup_card_least: setup_card.active ? Math.min(setup_card.implicitHeight, 64) : 0
    readonly property real minimum_height: 50 + root.setup_card_least
        + (plan_card.active ? plan_card.implicitHeight : 0) + bottom_area.implicitHeight

    // The prompt's measured text height drives the whole composer.
    readonly property real prompt_text_height: prompt_input.contentHeight
    readonly property promptLayout prompt_layout: PromptLogic.layout(root.prompt_text_height, root.width)
    readonly property real messages_content_height: message_column.implicitHeight
    readonly property bool messages_overflow: message_area.height < root.messages_content_height

    // Enter and the send button: nothing while the text is empty or a prompt
    // runs (the text then stays); otherwise the text goes as typed and the
    // box is emptied, also when no handler is installed.
    function send_prompt(text: string) {
        if (text === "" || AssistantState.running)
            return
        AssistantState.send_prompt(text)
        prompt_input.text = ""
    }

    function stop() {
        AssistantState.cancel_run()
    }

    // Keeps the caret in view while the text scrolls inside the box. An edit
    // moves the caret and changes the box's layout in either order, so both
    // changes run it.
    function follow_caret() {
        prompt_scroll.contentY = -PromptLogic.follow_caret(root.prompt_layout, prompt_input.cursorRectangle.y,
                                                           -prompt_scroll.contentY)
    }

    onPrompt_layoutChanged: root.follow_caret()

    Rectangle {
        objectName: "panel_background"
        anchors.fill: parent
        radius: 6
        color: "#1A2030"
    }

    Item {
        id: outer_clip

        anchors.fill: parent
        clip: true

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            PanelHeader {
                objectName: "header"
                Layout.fillWidth: true
                Layout.minimumHeight: 50
                Layout.maximumHeight: 50
                title: "Assistant"
                header_width: root.width
                // The header's band is drawn beneath it with the panel's
                // rounded top corners (a clip can only cut square ones).
                color: "transparent"

                Rectangle {
                    z: -1
                    width: parent.width
                    height: parent.height
                    radius: 6
                    color: "#222A3A"
                }
                Rectangle {
                    z: -1
                    y: 6
                    width: parent.width
                    height: parent.height - 6
                    color: "#222A3A"
                }
            }

            // The setup card scrolls inside the panel when the panel is
            // shorter than it, so it does not hold the panel row high. Cut
            // short, it keeps its bar drawn and Tab reaches it, for the
            // arrows, Page Up and Down, Home and End; Escape, or a click
            // elsewhere, hands the keys back to the window.
            FadingScrollView {
                id: setup_scroll

                objectName: "setup_scroll"
                visible: setup_card.active
                keep_bar_down: true
                readonly property bool cut_short: setup_scroll.visible && setup_scroll.content_height > setup_scroll.height
                activeFocusOnTab: setup_scroll.cut_short
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Escape)
                        setup_scroll.focus = false
                    event.accepted = setup_scroll.key_step(event.key)
                }
                // A card that comes to fit has nothing left to scroll.
                onCut_shortChanged: {
                    if (!setup_scroll.cut_short)
                        setup_scroll.focus = false
                }
                Layout.fillWidth: true
                // Filling, so that it can shrink below its height.
                Layout.fillHeight: true
                Layout.minimumHeight: root.setup_card_least
                Layout.preferredHeight: setup_card.active ? setup_card.implicitHeight : 0
                Layout.maximumHeight: setup_card.active ? setup_card.implicitHeight : 0
                content_height: setup_card.active ? setup_card.implicitHeight : 0

                Loader {
                    id: setup_card

                    objectName: "AssistantSetupCard"
                    width: setup_scroll.width
                    active: !AssistantState.configured
                    visible: active
                    asynchronous: false
                    sourceComponent: AssistantSetupCard {}
                }
            }

            Item {
                id: message_area

                objectName: "message_area"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: 0
                clip: true

                // The overlay bar exists while the conversation is taller than
                // the area (or while it is held or pointed at) and fades out
                // 1.1 s after the last scroll or change of size.
                FadingScrollView {
                    id: message_scroll

                    objectName: "message_scroll"
                    anchors.fill: parent
                    content_height: root.messages_content_height

                    Column {
                        id: message_column

                        objectName: "message_column"
                        width: root.width
                        topPadding: 10
                        bottomPadding: 10

                        Loader {
                            objectName: "AssistantEmptyHint"
                            active: message_rows.count === 0 && AssistantState.configured
                            visible: active
                            asynchronous: false
                            x: 10
                            width: Math.max(root.width - 20, 0)
                            sourceComponent: AssistantEmptyHint {}
                        }

                        Repeater {
                            id: message_rows

                            model: AssistantState.messages

                            delegate: AssistantMessageRow {}
                        }

                        Loader {
                            objectName: "AssistantThinkingRow"
                            active: root.running
                            visible: active
                            asynchronous: false
                            x: 10
                            width: Math.max(root.width - 20, 0)
                            sourceComponent: AssistantThinkingRow {}
                        }
                    }
                }
            }

            Loader {
                id: plan_card

                objectName: "AssistantPlanCard"
                active: AssistantState.plan_pending
                visible: active
                asynchronous: false
                Layout.fillWidth: true
                Layout.minimumHeight: implicitHeight
                Layout.maximumHeight: implicitHeight
                sourceComponent: AssistantPlanCard {}
            }

            Item {
                id: bottom_area

                objectName: "bottom_area"
                Layout.fillWidth: true
                Layout.minimumHeight: implicitHeight
                Layout.maximumHeight: implicitHeight
                implicitHeight: 10 + prompt_box.height + 8 + preview_row.height + 10

                Item {
                    id: prompt_box

                    objectName: "prompt_box"
                    x: 10
                    y: 10
                    width: Math.max(root.width - 20, 0)
                    height: root.prompt_layout.box_height
                    opacity: root.running ? 0.55 : 1

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: "#12161F"
                    }

                    MouseArea {
                        id: prompt_hit_area

                        objectName: "prompt_hit_area"
                        anchors.fill: parent
                        cursorShape: Qt.IBeamCursor
                        onClicked: prompt_input.forceActiveFocus()
                    }

                    Loader {
                        objectName: "AssistantPromptPlaceholder"
                        active: prompt_input.text === "" && !prompt_input.activeFocus
                        visible: active
                        asynchronous: false
                        x: 10
                        width: root.prompt_layout.text_area_width
                        height: root.prompt_layout.box_height
                        sourceComponent: AssistantPromptPlaceholder {}
                    }

                    Item {
                        id: text_area

                        objectName: "text_area"
                        x: 10
                        y: root.prompt_layout.text_area_y
                        width: root.prompt_layout.text_area_width
                        height: root.prompt_layout.visible_height
                        clip: true

                        Flickable {
                            id: prompt_scroll

                            objectName: "prompt_scroll"
                            anchors.fill: parent
                            contentWidth: width
                            contentHeight: root.prompt_layout.content_height
                            boundsBehavior: Flickable.StopAtBounds
                            flickableDirection: Flickable.VerticalFlick

                            TextEdit {
                                id: prompt_input

                                objectName: "prompt_input"
                                width: root.prompt_layout.text_area_width
                                height: root.prompt_layout.overflows ? root.prompt_layout.content_height
                                                                     : root.prompt_text_height
                                // Kept enabled while a prompt runs, only dimmed with its box:
                                // a disabled input would lose the keys to the window's
                                // shortcuts. The next prompt can be typed meanwhile; Enter
                                // sends it once the run has ended.
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                color: "#EEF0F4"
                                selectedTextColor: "#EEF0F4"
                                selectionColor: Qt.rgba(0xD4 / 255, 0xA0 / 255, 0x17 / 255, UiFormat.alpha_byte(0.33) / 255)
                                selectByMouse: true
                                font.pixelSize: 13
                                font.weight: 400

                                // Runs before the input's own editing.
                                Keys.onPressed: (event) => {
                                    const action = PromptLogic.key_action(event.key, event.modifiers)
                                    if (action === "send")
                                        root.send_prompt(prompt_input.text)
                                    else if (action === "undo")
                                        EditorCommands.undo()
                                    else if (action === "redo")
                                        EditorCommands.redo()
                                    else
                                        return
                                    event.accepted = true
                                }

                                onCursorRectangleChanged: root.follow_caret()
                            }
                        }
                    }

                    Loader {
                        id: send_slot

                        objectName: "AssistantSendButton"
                        active: !root.running
                        visible: active
                        asynchronous: false
                        x: prompt_box.width - 38
                        y: root.prompt_layout.button_y
                        sourceComponent: AssistantSendButton {}

                        // Spaces and line breaks count: nothing is trimmed.
                        Binding {
                            target: send_slot.item
                            property: "can_send"
                            value: prompt_input.text !== ""
                            when: send_slot.item !== null
                        }
                        Connections {
                            target: send_slot.item

                            function onClicked() {
                                root.send_prompt(prompt_input.text)
                            }
                        }
                    }

                    Loader {
                        id: stop_slot

                        objectName: "AssistantStopButton"
                        active: root.running
                        visible: active
                        asynchronous: false
                        x: prompt_box.width - 38
                        y: root.prompt_layout.button_y
                        sourceComponent: AssistantStopButton {}

                        Connections {
                            target: stop_slot.item

                            function onClicked() {
                                root.stop()
                            }
                        }
                    }
                }

                Item {
                    id: preview_row

                    objectName: "preview_row"
                    x: 10
                    y: 10 + prompt_box.height + 8
                    width: Math.max(root.width - 20, 0)
                    height: Math.max(12, preview_label.implicitHeight)

                    MouseArea {
                        id: preview_toggle

                        objectName: "preview_toggle"
                        width: 16 + preview_label.implicitWidth
                        height: preview_row.height
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: AssistantState.preview_plans = !AssistantState.preview_plans

                        Rectangle {
                            id: preview_box

                            objectName: "preview_box"
                            y: (preview_row.height - 12) / 2
                            width: 12
                            height: 12
                            radius: 3
                            border.width: 1
                            border.color: AssistantState.preview_plans ? "#D4A017" : "#44EEF0F4"
                            color: AssistantState.preview_plans ? "#D4A017" : "transparent"

                            Loader {
                                objectName: "AssistantPreviewCheckMark"
                                active: AssistantState.preview_plans
                                visible: active
                                asynchronous: false
                                sourceComponent: AssistantPreviewCheckMark {}
                            }
                        }

                        TextLabel {
                            id: preview_label

                            objectName: "preview_label"
                            x: 16
                            height: preview_row.height
                            text: "Preview before applying"
                            color: preview_toggle.containsMouse ? "#EEF0F4" : "#9AA3B5"
                            font.pixelSize: 11
                            font.weight: 400
                        }
                    }
                }
            }
        }
    }

    // Whether the conversation's end is in view: true after following the
    // end, and again whenever a scroll reaches it.
    property bool messages_end_shown: true

    function show_messages_end() {
        message_scroll.flickable.contentY = Math.max(root.messages_content_height - message_area.height, 0)
        root.messages_end_shown = true
    }

    // Each change of the conversation's height (a row added or removed, a
    // streamed reply growing, re-wrapping) shows its end, whatever the user
    // scrolled to; a conversation shorter than the area shows from the top.
    onMessages_content_heightChanged: root.show_messages_end()

    Connections {
        target: message_scroll.flickable

        function onContentYChanged() {
            root.messages_end_shown = message_scroll.flickable.contentY
                >= root.messages_content_height - message_area.height - 0.5
        }
    }

    // The area shrinks when a plan card or a taller prompt box takes its
    // room: an end that was in view stays in view, so the answer's last lines
    // stay above a new plan card.
    Connections {
        target: message_area

        function onHeightChanged() {
            if (root.messages_end_shown)
                root.show_messages_end()
        }
    }
}
