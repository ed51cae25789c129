import QtQuick
import QtQuick.Controls

// A row of the window's menus (the File menu, the in-window menu bar's
// menus). Its text is drawn as plain text: recent project names come from
// the file system.
MenuItem {
    id: root

    contentItem: Text {
        rightPadding: root.subMenu && root.arrow ? root.arrow.width + root.spacing : 0
        textFormat: Text.PlainText
        text: root.text
        font: root.font
        opacity: root.enabled ? 1.0 : 0.3
        color: root.highlighted ? root.palette.highlightedText : root.palette.windowText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
