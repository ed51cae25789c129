import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The inspector's body while nothing is selected: the panel title, a
// scrollable list of facts about the project and a footer whose "Modify"
// button opens the canvas dialog, where the canvas and rate are changed.
Item {
    id: root

    property real body_width: 0
    property real body_height: 0
    property var info_rows: []

    width: root.body_width
    height: root.body_height

    PanelHeader {
        objectName: "header"
        width: root.body_width
        height: 50
        title: "Inspector"
        header_width: root.body_width
    }

    FadingScrollView {
        id: scroll_area

        objectName: "scroll_area"
        y: 50
        width: root.body_width
        height: Math.max(0, root.body_height - 90)
        content_width: root.body_width
        content_height: row_list.height

        Column {
            id: row_list

            objectName: "row_list"
            width: root.body_width
            topPadding: 16
            bottomPadding: 16
            spacing: 30

            Repeater {
                model: root.info_rows

                // qmllint disable unqualified
                InspectorInfoRow {
                    required property var modelData

                    x: 16
                    width: root.body_width - 32
                    row_data: modelData
                }
                // qmllint enable unqualified
            }
        }
    }

    Rectangle {
        objectName: "footer"
        y: Math.max(50, root.body_height - 40)
        width: root.body_width
        height: 40
        color: "#222A3A"

        Rectangle {
            id: modify_pill

            objectName: "modify_pill"
            x: root.body_width - 80
            y: 10
            width: 70
            height: 20
            radius: 5
            color: modify_area.containsMouse ? "#777777" : "#666666"
            border.width: 0

            // The press action of assistive technology: a click.
            function accessiblePressAction() {
                AppState.canvas_dialog_open = true
            }

            Accessible.role: Accessible.Button
            Accessible.name: "Modify"
            Accessible.description: "Canvas size, frame rate and background"

            TextLabel {
                objectName: "modify_label"
                x: (70 - width) * 0.5
                y: (20 - height) * 0.5
                text: "Modify"
                color: StylePalette.foreground
                Accessible.ignored: true
            }

            MouseArea {
                id: modify_area

                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: AppState.canvas_dialog_open = true
            }
        }
    }
}
