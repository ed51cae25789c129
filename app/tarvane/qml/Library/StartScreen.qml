import QtQuick
import Tarvane
import Tarvane.Globals

// The home screen: a title strip of its own with the window buttons, a fixed
// 252 px left column (product mark, navigation, footer) and a main column of
// at most 1,090 px with the heading, the two start cards and the recent
// projects. It keeps no state: everything follows the recent-projects model,
// the window-button flag and the window's maximised state. `opening` comes
// once a recent project has been asked for.
Rectangle {
    id: root

    signal opening()

    readonly property int recent_count: EditorState.recent_projects.count
    readonly property real body_height: Math.max(root.height - 40, 0)
    readonly property real main_width: Math.min(Math.max(root.width - 252, 0), 1090)
    // The main column's content width, stored in single precision.
    readonly property real content_width: Math.fround((root.main_width - 30) - 30)
    // How much of the title strip's right end the window buttons take.
    readonly property real window_buttons_width: windowButtons.active ? 132 : 0

    color: "#12161F"

    Rectangle {
        id: titleBar

        objectName: "title_bar"
        width: root.width
        height: 40
        color: "#12161F"

        MouseArea {
            id: dragArea

            property real press_x: 0
            property real press_y: 0

            objectName: "title_drag_area"
            anchors.fill: parent
            onPressed: mouse => {
                dragArea.press_x = mouse.x
                dragArea.press_y = mouse.y
            }
            // Every move past 2 px asks again, so a drag the window system has
            // not taken over yet starts on the next move.
            onPositionChanged: mouse => {
                if (Math.abs(mouse.x - dragArea.press_x) > 2 || Math.abs(mouse.y - dragArea.press_y) > 2)
                    WindowChrome.begin_drag()
            }
            onDoubleClicked: WindowChrome.toggle_maximize()
        }

        Loader {
            id: windowButtons

            objectName: "window_buttons"
            active: !AppState.menu_bar_enabled
            visible: active
            asynchronous: false
            x: root.width - root.window_buttons_width
            sourceComponent: Row {
                WindowButton {
                    objectName: "minimize_button"
                    height: 40
                    width: 44
                    glyph: "\u2500"
                    onClicked: WindowChrome.minimize_window()
                }

                WindowButton {
                    objectName: "maximize_button"
                    height: 40
                    width: 44
                    shape: WindowChrome.maximized ? "restore" : "maximize"
                    onClicked: WindowChrome.toggle_maximize()
                }

                WindowButton {
                    objectName: "close_button"
                    height: 40
                    width: 44
                    glyph: "\u2715"
                    is_close: true
                    onClicked: WindowChrome.close_window()
                }
            }
        }
    }

    Item {
        id: body

        objectName: "body"
        y: 40
        width: root.width
        height: root.body_height

        Rectangle {
            id: leftColumn

            // The free height of the column goes half to the space above the
            // footer, half to the footer itself.
            readonly property real footer_row_min: Math.max(7, workspaceLabel.height + 1 + workspaceNote.height)
            readonly property real brand_height: Math.max(28, productName.height + tagline.height)
            readonly property real free_height: body.height - 8 - 24 - 3 * 16 - brand_height - 106
                                                - (9 + footer_row_min)
            readonly property real extra: Math.max(leftColumn.free_height, 0) / 2

            objectName: "left_column"
            width: 252
            height: body.height
            color: "#12161F"

            Rectangle {
                objectName: "left_column_divider"
                x: 251
                width: 1
                height: leftColumn.height
                color: "#12FFFFFF"
            }

            Item {
                id: brandRow

                objectName: "brand_row"
                x: 24
                y: 8
                width: 204
                height: leftColumn.brand_height

                Image {
                    objectName: "logo"
                    y: (brandRow.height - 28) / 2
                    width: 28
                    height: 28
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 56
                    sourceSize.height: 56
                    smooth: true
                    source: "image://tv/logo"
                }

                TextLabel {
                    id: productName

                    objectName: "product_name"
                    x: 36
                    y: (brandRow.height - (productName.height + tagline.height)) / 2
                    width: 168
                    height: implicitHeight
                    font.pixelSize: 15
                    font.weight: 600
                    text: "Tarvane"
                }

                TextLabel {
                    id: tagline

                    objectName: "tagline"
                    x: 36
                    y: productName.y + productName.height
                    width: 168
                    height: implicitHeight
                    color: "#5C6578"
                    font.pixelSize: 11
                    text: "Prompt-to-edit video"
                }
            }

            Item {
                id: navList

                objectName: "nav_list"
                x: 24
                y: brandRow.y + brandRow.height + 16
                width: 204
                height: 106

                StartNavItem {
                    objectName: "home_item"
                    width: 204
                    label: "Home"
                    active: true
                }

                StartNavItem {
                    objectName: "templates_item"
                    y: 36
                    width: 204
                    label: "Templates"
                    badge: "Soon"
                    enabled: false
                }

                StartNavItem {
                    objectName: "learn_item"
                    y: 72
                    width: 204
                    label: "Learn"
                    badge: "Soon"
                    enabled: false
                }
            }

            Item {
                id: footer

                objectName: "left_column_footer"
                x: 24
                y: navList.y + navList.height + 16 + leftColumn.extra + 16
                width: 204
                height: 9 + leftColumn.footer_row_min + leftColumn.extra

                Rectangle {
                    objectName: "footer_rule"
                    width: 204
                    height: 1
                    color: "#12FFFFFF"
                }

                Item {
                    id: footerRow

                    objectName: "footer_row"
                    y: 9
                    width: 204
                    height: footer.height - 9

                    Rectangle {
                        objectName: "status_dot"
                        y: (footerRow.height - 7) / 2
                        width: 7
                        height: 7
                        radius: 3.5
                        color: "#D4A017"
                    }

                    TextLabel {
                        id: workspaceLabel

                        objectName: "workspace_label"
                        x: 15
                        y: (footerRow.height - (workspaceLabel.height + 1 + workspaceNote.height)) / 2
                        width: 189
                        height: implicitHeight
                        font.pixelSize: 12
                        font.weight: 500
                        text: "Local workspace"
                    }

                    TextLabel {
                        id: workspaceNote

                        objectName: "workspace_note"
                        x: 15
                        y: workspaceLabel.y + workspaceLabel.height + 1
                        width: 189
                        height: implicitHeight
                        color: "#5C6578"
                        font.pixelSize: 11
                        text: "Runs on-device \u00B7 open source"
                    }
                }
            }
        }

        Rectangle {
            id: mainColumn

            objectName: "main_column"
            x: 252
            width: root.main_width
            height: body.height
            color: "#12161F"

            TextLabel {
                id: headingTitle

                objectName: "heading_title"
                x: 30
                y: 16
                width: root.content_width
                height: implicitHeight
                font.pixelSize: 22
                font.weight: 600
                text: "Start a project"
            }

            TextLabel {
                id: headingSubtitle

                objectName: "heading_subtitle"
                x: 30
                y: headingTitle.y + headingTitle.height + 4
                width: root.content_width
                height: implicitHeight
                color: "#9AA3B5"
                text: "Create a new edit, or reopen something recent."
            }

            Item {
                id: cardRow

                objectName: "card_row"
                x: 30
                y: headingSubtitle.y + headingSubtitle.height + 24
                width: root.content_width
                height: 156

                StartActionCard {
                    id: newCard

                    objectName: "new_project_card"
                    // Takes the free width up to 700 px; never narrower than
                    // its own content, the second card never shrinks.
                    width: Math.max(newCard.minimum_width, Math.min(cardRow.width - 10 - 320, 700))
                    height: 156
                    title: "New project"
                    subtitle: "Start with a blank timeline."
                    primary: true
                    onClicked: EditorState.new_project()
                }

                StartActionCard {
                    objectName: "open_project_card"
                    x: newCard.width + 10
                    width: 320
                    height: 156
                    title: "Open project"
                    subtitle: "Browse for a .tarvane file."
                    onClicked: EditorState.open_project()
                }
            }

            Item {
                id: recentSection

                objectName: "recent_section"
                x: 30
                y: cardRow.y + cardRow.height + 24
                width: root.content_width
                height: Math.max(body.height - 24 - recentSection.y, recentHeader.height)

                Item {
                    id: recentHeader

                    objectName: "recent_header"
                    width: recentSection.width
                    height: recentTitle.height

                    TextLabel {
                        id: recentTitle

                        objectName: "recent_title"
                        width: implicitWidth
                        height: implicitHeight
                        verticalAlignment: Text.AlignVCenter
                        font.weight: 600
                        text: "Recent projects"
                    }

                    Loader {
                        objectName: "recent_badge"
                        active: root.recent_count > 0
                        visible: active
                        asynchronous: false
                        x: recentTitle.width + 8
                        sourceComponent: StartBadge {
                            height: recentHeader.height // qmllint disable unqualified
                            text_color: "#9AA3B5"
                            text: String(root.recent_count) // qmllint disable unqualified
                        }
                    }
                }

                Loader {
                    objectName: "recent_empty_state"
                    active: root.recent_count === 0
                    visible: active
                    asynchronous: false
                    y: recentHeader.height + 8
                    width: recentSection.width
                    height: recentSection.height - y
                    sourceComponent: StartRecentEmptyState {}
                }

                // A room shorter than the rows (a short window, or 200 %)
                // scrolls them; where they fit, they are laid out as they are.
                // Nothing is built before the room is known: rows built for
                // a room not yet laid out would be built again once it is.
                Loader {
                    id: recentList

                    readonly property real rows_height: 54 * root.recent_count - 2
                    readonly property bool cut: recentList.height > 0 && recentList.rows_height > recentList.height
                    // The scroll view's file, compiled once the rows are first
                    // cut short: a start screen whose rows fit never needs it.
                    property Component scrolled_rows: null

                    function need_scrolled_rows() {
                        if (recentList.cut && recentList.scrolled_rows === null)
                            recentList.scrolled_rows = Qt.createComponent("StartRecentScrolledRows.qml")
                    }

                    objectName: "recent_list"
                    active: root.recent_count > 0
                    visible: active
                    asynchronous: false
                    y: recentHeader.height + 8
                    width: recentSection.width
                    height: recentSection.height - y
                    // As `cut`, read from the room itself: `cut` may not have
                    // followed it yet when this follows it.
                    sourceComponent: recentList.height <= 0 ? null
                                     : recentList.rows_height > recentList.height ? recentList.scrolled_rows
                                     : fittingRows
                    onCutChanged: recentList.need_scrolled_rows()
                    Component.onCompleted: recentList.need_scrolled_rows()
                }

                Connections {
                    target: recentList.item

                    function onOpening() {
                        root.opening()
                    }
                }

                Component {
                    id: fittingRows

                    StartRecentList {}
                }
            }
        }
    }
}
