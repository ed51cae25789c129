import QtQuick

// The shot changes found in a video, as short light ticks along the bottom of
// its tile's picture, each at its place in the file's length.
Item {
    id: root

    required property var marks

    height: 6

    Repeater {
        model: root.marks

        // qmllint disable unqualified
        Rectangle {
            required property real modelData

            x: Math.round(modelData * root.width) - 1
            width: 2
            height: root.height
            color: "#F2F5FA"
        }
        // qmllint enable unqualified
    }
}
