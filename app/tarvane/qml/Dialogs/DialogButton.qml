import QtQuick
import QtQuick.Layouts
import Tarvane

// A dialog's push button: 26 high, its caption's natural width plus 16 on
// each side. Three looks: "filled" (the amber main action), "outlined" (a
// thin border on the card) and "danger" (the red destructive action). The
// pointer hovers and clicks it; Tab reaches it, and Space or Return then
// clicks it. It has no pressed look. A disabled button is drawn at 35 % and
// ignores the pointer and the keys.
Item {
    id: root

    property string text
    property string look: "outlined"
    readonly property bool hovered: touch.containsMouse && root.enabled

    signal clicked

    implicitWidth: Math.ceil(caption.implicitWidth) + 32
    implicitHeight: 26
    width: root.implicitWidth
    height: 26
    Layout.minimumWidth: root.implicitWidth
    Layout.maximumWidth: root.implicitWidth
    Layout.preferredWidth: root.implicitWidth
    Layout.minimumHeight: 26
    Layout.maximumHeight: 26
    opacity: root.enabled ? 1 : 0.35

    Rectangle {
        objectName: "button_face"
        anchors.fill: parent
        radius: 3
        border.width: root.look === "outlined" ? 1 : 0
        border.color: "#22FFFFFF"
        color: {
            if (root.look === "filled")
                return root.hovered ? "#E6B422" : "#D4A017"
            if (root.look === "danger")
                return root.hovered ? "#D6453F" : "#C83A3A"
            return root.hovered ? "#14FFFFFF" : "transparent"
        }

        TextLabel {
            id: caption

            objectName: "caption_label"
            anchors.fill: parent
            text: root.text
            font.pixelSize: 12
            font.weight: 500
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: root.look === "filled" ? "#0D0F14" : root.look === "danger" ? "#FFFFFF" : "#EEF0F4"
        }

        MouseArea {
            id: touch

            objectName: "button_touch"
            anchors.fill: parent
            enabled: root.enabled
            hoverEnabled: true
            onClicked: root.clicked()
        }
    }

    // The amber face would hide an amber ring laid over it: for that look
    // the ring stands outside the face.
    TabStop {
        outset: root.look === "filled" ? 3 : 0
        radius: root.look === "filled" ? 5 : 3
        onActivated: root.clicked()
    }
}
