import QtQuick
import QtQuick.Controls
import Tarvane

// The easing list of a ValueMenu, built at each opening below the strip's
// easing button, its right edge flush with the button's. The easing of the
// keyframe at the playhead is highlighted; a click reports the row's index
// to the opener and closes the list. It takes the keyboard while it is open,
// so Escape closes the list alone.
Popup {
    id: root

    // The ValueMenu that opened the list.
    property var opener: null
    readonly property var names: root.opener ? root.opener.easing_names : []
    readonly property int selected_index: root.opener ? root.opener.keyframe_info.easing : 0

    function choose(index) {
        const opener = root.opener
        if (opener) {
            opener.select_easing(index)
            opener.close_popup()
        }
        AppState.bump_interaction()
    }

    x: -104
    y: root.opener ? root.opener.height + 4 : 4
    width: 120
    height: root.names.length * 26 + 32
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

    onClosed: {
        if (root.opener && root.opener.popup === root)
            root.opener.popup = null
        root.destroy()
    }

    background: Item {
        // The shadow: the panel's shape, darker and 6 px lower.
        Rectangle {
            y: 6
            width: parent.width
            height: parent.height
            radius: 6
            color: "#40000000"
        }

        Rectangle {
            objectName: "panel"
            width: parent.width
            height: parent.height
            radius: 6
            color: "#1A2030"
            border.width: 1
            border.color: "#1FFFFFFF"
        }
    }

    contentItem: Item {
        Repeater {
            model: root.names

            // qmllint disable unqualified
            ValueMenuPopupRow {
                required property int index
                required property string modelData

                x: 8
                y: 8 + 26 * index
                width: 104
                text: modelData
                selected: index === root.selected_index
                onChosen: root.choose(index)
            }
            // qmllint enable unqualified
        }
    }
}
