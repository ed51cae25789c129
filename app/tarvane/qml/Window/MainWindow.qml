import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvane
import Tarvane.Globals

// The editor's main window. The start screen, editor panels and dialogs are
// filled in here; for now it shows the project title and the preview frame.
ApplicationWindow {
    id: root

    width: 1280
    height: 800
    minimumWidth: 800
    minimumHeight: 500
    visible: false
    title: "Tarvane"
    color: AppState.full_screen ? "#1A2030" : "#12161F"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            color: "#1A2030"

            Text {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 16
                textFormat: Text.PlainText
                color: "#E6E9F0"
                font.pixelSize: 14
                text: (EditorState.project_title.length > 0 ? EditorState.project_title : "Untitled project")
                      + (EditorState.project_dirty ? " \u2022" : "")
            }
        }

        Rectangle {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: "transparent"

            Text {
                anchors.centerIn: stage
                textFormat: Text.PlainText
                color: "#7A8299"
                font.pixelSize: 18
                text: "Tarvane"
            }

            FrameView {
                anchors.fill: stage
            }
        }
    }
}
