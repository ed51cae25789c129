import QtQuick
import QtQuick.Layouts
import Tarvane

// The frame every modal dialog shares: a dimmed backdrop over the whole area
// its layer gives it, and centred on it a shadowed dark card whose content
// is a column (24 above and below, 24 on each side, 16 between rows). The
// card is exactly as tall as its rows; neither it nor its position is
// clamped, so a card larger than the area overflows it equally on both
// sides. Presses anywhere on the backdrop or the card stop here and never
// reach the editor beneath, and nothing beneath lights up under the pointer:
// only the top `live_top` pixels, where a layer over the whole window dims
// the window's title bar, leave the pointer to it, so its window buttons,
// its drag and its double click act under every dialog (what else the bar
// holds does nothing while a dialog is open).
Rectangle {
    id: root

    property real card_width: 480
    property real live_top: 0
    // The card's rows, laid out top to bottom.
    default property alias content: column.data
    readonly property alias card: card

    // A press-and-release on the backdrop outside the card.
    signal backdrop_clicked

    color: "#A0000000"

    MouseArea {
        objectName: "backdrop_touch"
        y: root.live_top
        width: root.width
        height: Math.max(0, root.height - root.live_top)
        acceptedButtons: Qt.AllButtons
        // Takes the hover, and the pointer's shape, from what lies beneath.
        hoverEnabled: true
        cursorShape: Qt.ArrowCursor
        onClicked: root.backdrop_clicked()
        onWheel: wheel => wheel.accepted = true
    }

    CardShadow {
        objectName: "card_shadow"
        x: card.x
        y: card.y
        width: card.width
        height: card.height
    }

    Rectangle {
        id: card

        objectName: "card"
        x: Math.fround((root.width - card.width) / 2)
        y: Math.fround((root.height - card.height) / 2)
        width: root.card_width
        height: column.implicitHeight + 48
        radius: 8
        color: "#1A2030"
        border.width: 1
        border.color: "#14FFFFFF"

        MouseArea {
            objectName: "card_touch"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }

        ColumnLayout {
            id: column

            objectName: "card_column"
            x: 24
            y: 24
            width: card.width - 48
            height: column.implicitHeight
            spacing: 16
        }
    }
}
