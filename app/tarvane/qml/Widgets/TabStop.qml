import QtQuick
import Tarvane.Globals

// Makes the control it fills a stop of the window's Tab order: while it has
// the keys it draws an accent ring over the control, Space, Return or Enter
// press the control (`activated`), and Escape hands the keys back to the
// window and goes on to it (so a dialog still closes). Every other key goes
// on as well, so the editor's shortcuts keep working. Presses of the pointer
// never give it the keys. It follows the control's `enabled` and `visible`,
// so a disabled control is passed over.
Item {
    id: root

    property real radius: 3
    // How far the ring stands outside the control (for a control whose face
    // or lit border is the accent colour itself).
    property real outset: 0

    signal activated()

    anchors.fill: parent
    activeFocusOnTab: true
    Accessible.ignored: true

    Keys.onPressed: event => {
        event.accepted = false
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.activated()
        } else if (event.key === Qt.Key_Escape) {
            AppState.bump_interaction()
        }
    }

    Rectangle {
        objectName: "focus_ring"
        visible: root.activeFocus
        anchors.fill: parent
        anchors.margins: -root.outset
        radius: root.radius
        color: "transparent"
        border.color: "#D4A017"
        border.width: 2
    }
}
