import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The editor's own title bar, 40 px high: logo and product name, the File
// menu, the project title centred over the whole bar, the Assistant and
// Export buttons and, unless the system draws them, the window buttons.
// A drag on its empty surface moves the window; a double click maximises or
// restores it.
//
// The row is one box of cells with 8 px between them:
//   [logo + name] [gap 8] [File] [spacer] [Assistant] [gap 8] [Export] [gap 10] [min] [max] [close]
// Only the spacer stretches, and never below 0. A bar too narrow for all of
// it drops the product name first (the logo stays), so the buttons keep to
// the bar down to a narrower window; a bar narrower still overflows at its
// right end. The project title is centred over the bar while it fits there
// between File and Assistant, moves aside within that room when it does not,
// and is elided past that, whole under the pointer.
Rectangle {
    id: root

    readonly property bool system_controls: AppState.menu_bar_enabled
    readonly property real pad_start: root.system_controls ? 78 : 10
    readonly property real pad_end: root.system_controls ? 8 : 0
    readonly property real spacing: 8
    readonly property real name_width: 8 + Math.ceil(productName.implicitWidth)
    readonly property real window_buttons_width: root.system_controls ? 0 : 3 * (44 + root.spacing)
    // What the row needs without the product name.
    readonly property real buttons_width: root.pad_start + 18 + 2 * root.spacing + 8
        + fileButton.width + 2 * root.spacing + assistantButton.width + 2 * root.spacing + 8
        + exportButton.width + root.spacing + 10 + root.window_buttons_width + root.pad_end
    readonly property bool shows_name: root.width >= root.buttons_width + root.name_width
    readonly property real left_group_width: 18 + (root.shows_name ? root.name_width : 0)
    readonly property real fixed_width: root.buttons_width + root.left_group_width - 18
    readonly property real spacer_width: Math.max(0, root.width - root.fixed_width)
    readonly property real file_x: root.pad_start + root.left_group_width + 2 * root.spacing + 8
    readonly property real assistant_x: root.file_x + fileButton.width + 2 * root.spacing + root.spacer_width
    readonly property real export_x: root.assistant_x + assistantButton.width + 2 * root.spacing + 8
    readonly property real window_buttons_x: root.export_x + exportButton.width + 2 * root.spacing + 10
    // The room for the project title between the File and Assistant buttons.
    readonly property real title_start: root.file_x + fileButton.width + 2 * root.spacing
    readonly property real title_end: root.assistant_x - 2 * root.spacing
    // How much of the bar's right end the window buttons take.
    readonly property real window_buttons_span: root.system_controls ? 0 : Math.max(0, root.width - root.window_buttons_x)

    readonly property string project_name: EditorState.project_title.length > 0
        ? EditorState.project_title
        : (EditorState.project.name.length > 0 ? EditorState.project.name : "Untitled project")
    readonly property string title_text: (EditorState.project_dirty ? "\u25CF " : "") + root.project_name
    readonly property string assistant_label: AppState.assistant_visible ? "Hide Assistant" : "Assistant"
    readonly property string export_label: ExportState.exporting
        ? "Exporting " + UiFormat.format_fixed(root.clamped_progress() * 100, 0) + "%"
        : "Export"

    // A dialog layer of the window is open (MainWindow: export, canvas,
    // settings, relink, remove-media or error): only that dialog and the
    // window buttons act, so File, Assistant, Export and the autosave line's
    // Details are disabled and an open File menu closes.
    readonly property bool dialog_open: AppState.export_dialog_open || AppState.canvas_dialog_open
        || AppState.settings_dialog_open || AppState.relink_dialog_open || AppState.remove_media_dialog_open
        || EditorState.error_message.length > 0

    // The File menu while it is open, else null.
    property Menu file_menu: null

    function clamped_progress() {
        const p = ExportState.progress
        return isNaN(p) ? 1 : Math.min(Math.max(p, 0), 1)
    }

    function open_file_menu() {
        if (root.file_menu !== null)
            root.file_menu.close()
        // A press on the File button itself does not close the menu, so that
        // its click can: the button opens the menu and closes it again.
        const menu = fileMenuComponent.createObject(fileButton, {
            x: 0, y: 26, closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent })
        menu.closed.connect(() => {
            if (root.file_menu === menu)
                root.file_menu = null
            menu.destroy()
        })
        root.file_menu = menu
        menu.open()
    }

    height: 40
    color: "#12161F"
    onDialog_openChanged: {
        if (root.dialog_open && root.file_menu !== null)
            root.file_menu.close()
    }

    Component {
        id: fileMenuComponent

        TopBarMenu {}
    }

    MouseArea {
        id: dragArea

        property point press_point: Qt.point(0, 0)

        objectName: "drag_area"
        anchors.fill: parent
        onPressed: mouse => dragArea.press_point = Qt.point(mouse.x, mouse.y)
        onPositionChanged: mouse => {
            if (Math.abs(mouse.x - dragArea.press_point.x) > 2 || Math.abs(mouse.y - dragArea.press_point.y) > 2)
                WindowChrome.begin_drag()
        }
        onDoubleClicked: WindowChrome.toggle_maximize()
    }

    TextLabel {
        id: title

        objectName: "project_title"
        x: Math.max(root.title_start, Math.min((root.width - width) / 2, root.title_end - width))
        y: (40 - height) / 2
        width: Math.max(0, Math.min(Math.ceil(implicitWidth), root.title_end - root.title_start))
        height: Math.ceil(implicitHeight)
        color: "#9AA3B5"
        font.pixelSize: 11
        elide: Text.ElideRight
        text: root.title_text

        ToolTip.visible: titleHover.hovered && title.truncated
        ToolTip.delay: 500
        ToolTip.text: root.title_text

        HoverHandler {
            id: titleHover
        }
    }

    AutosaveNotice {
        x: title.x + title.width + 12
        // Its Details link opens the error dialog: not over another one.
        enabled: !root.dialog_open
        y: (40 - height) / 2
        available_width: root.assistant_x - 8 - x
    }

    Row {
        id: leftGroup

        x: root.pad_start
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18

            Shape {
                anchors.fill: parent

                ShapePath {
                    strokeWidth: -1
                    fillGradient: LinearGradient {
                        x1: 0
                        y1: 0
                        x2: 18
                        y2: 18
                        GradientStop { position: 0; color: "#D4A017" }
                        GradientStop { position: 1; color: "#5B8DEF" }
                    }

                    PathSvg {
                        path: "M3,0 H15 A3,3 0 0 1 18,3 V15 A3,3 0 0 1 15,18 H3 A3,3 0 0 1 0,15 V3 A3,3 0 0 1 3,0 Z"
                    }
                }
            }

            TextLabel {
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.weight: 600
                color: "#0A0A0A"
                text: productName.text.charAt(0)
            }
        }

        TextLabel {
            id: productName

            objectName: "product_name"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.shows_name
            font.weight: 600
            text: "Tarvane"
        }
    }

    TopBarButton {
        id: fileButton

        objectName: "file_button"
        x: root.file_x
        y: 7
        enabled: !root.dialog_open
        label: "File"
        onClicked: {
            if (root.file_menu !== null)
                root.file_menu.close()
            else
                root.open_file_menu()
        }
    }

    TopBarButton {
        id: assistantButton

        objectName: "assistant_button"
        x: root.assistant_x
        y: 7
        enabled: !root.dialog_open
        label: root.assistant_label
        onClicked: AppState.assistant_visible = !AppState.assistant_visible
    }

    TopBarButton {
        id: exportButton

        objectName: "export_button"
        x: root.export_x
        y: 7
        enabled: !root.dialog_open
        label: root.export_label
        label_color: "#0D0F14"
        face_color: "#D4A017"
        hover_color: "#E6B422"
        border_width: 0
        onClicked: AppState.export_dialog_open = true
    }

    LayerSlot {
        objectName: "TopBarMinimizeButton"
        x: root.window_buttons_x
        width: 44
        height: 40
        active: !root.system_controls
        sourceComponent: TitleBarButton {
            glyph: "\u2500"
            onClicked: WindowChrome.minimize_window()
        }
    }

    LayerSlot {
        objectName: "TopBarMaximizeButton"
        x: root.window_buttons_x + 44 + root.spacing
        width: 44
        height: 40
        active: !root.system_controls
        sourceComponent: TitleBarButton {
            shape: WindowChrome.maximized ? "restore" : "maximize"
            onClicked: WindowChrome.toggle_maximize()
        }
    }

    LayerSlot {
        objectName: "TopBarCloseButton"
        x: root.window_buttons_x + 2 * (44 + root.spacing)
        width: 44
        height: 40
        active: !root.system_controls
        sourceComponent: TitleBarButton {
            glyph: "\u2715"
            is_close: true
            onClicked: WindowChrome.close_window()
        }
    }
}
