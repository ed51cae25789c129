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
        // As the toolkit's own rows: the window text of the palette's group
        // (the disabled one for a disabled row), also on the highlighted
        // row, whose face is the palette's light colour.
        color: root.palette.windowText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
