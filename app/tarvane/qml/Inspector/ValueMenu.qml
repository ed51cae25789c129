import QtQuick
import QtQuick.Shapes
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// Inline components and delegates below read this file's root by id.
// qmllint disable unqualified

// The keyframe controls beside an animatable value: previous keyframe, the
// keyframe toggle (hollow, outlined or filled by the value's keyframe state),
// next keyframe and the easing menu of the keyframe at the playhead. The
// 62 px group stays centred when the host gives it a wider cell.
Item {
    id: root

    property bool keyframe_enabled: true
    property keyframeStatus keyframe_info
    readonly property var easing_names: ["Linear", "Ease in", "Ease out", "Ease in & out"]
    // The easing popup this strip opened last, or null.
    property var popup: null

    signal seek_to_frame(int frame)
    signal select_easing(int index)
    signal toggle_keyframe

    function open_easing_popup() {
        const next = popupComponent.createObject(easing_button, { opener: root })
        if (next === null) {
            console.warn("ValueMenu: the easing list could not be created")
            return
        }
        root.close_popup()
        root.popup = next
        root.popup.open()
    }

    function close_popup() {
        const shown = root.popup
        root.popup = null
        if (shown)
            shown.close()
    }

    implicitWidth: 62
    implicitHeight: 28

    Component {
        id: popupComponent

        ValueMenuPopup {}
    }

    Row {
        x: Math.max(0, (root.width - 62) / 2)
        height: root.height

        KeyframeStepButton {
            objectName: "previous_keyframe"
            height: root.height
            forward: false
            target_frame: root.keyframe_info.prev
            onJump: frame => root.seek_to_frame(frame)
        }

        Rectangle {
            objectName: "keyframe_toggle"
            width: 18
            height: root.height
            radius: 3
            opacity: root.keyframe_enabled ? 1 : 0.4
            color: toggle_area.containsMouse && root.keyframe_enabled ? "#14FFFFFF" : "transparent"

            ClippedShape {
                objectName: "diamond"
                x: 4.5
                y: (root.height - 9) / 2
                width: 10
                height: 10
                scale: 0.9
                transformOrigin: Item.TopLeft

                ShapePath {
                    strokeWidth: 1.2
                    strokeColor: root.keyframe_info.has_keyframes || root.keyframe_info.on_keyframe
                        ? "#D4A017" : "#5C6578"
                    fillColor: root.keyframe_info.on_keyframe ? "#D4A017" : "transparent"
                    PathSvg {
                        path: "M 5 0.8 L 9.2 5 L 5 9.2 L 0.8 5 Z"
                    }
                }
            }

            MouseArea {
                id: toggle_area

                objectName: "toggle_area"
                anchors.fill: parent
                enabled: root.keyframe_enabled
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    root.toggle_keyframe()
                    AppState.bump_interaction()
                }
            }
        }

        KeyframeStepButton {
            objectName: "next_keyframe"
            height: root.height
            forward: true
            target_frame: root.keyframe_info.next
            onJump: frame => root.seek_to_frame(frame)
        }

        Rectangle {
            id: easing_button

            objectName: "easing_button"
            width: 16
            height: root.height
            radius: 3
            color: easing_area.containsMouse && root.keyframe_info.on_keyframe ? "#14FFFFFF" : "transparent"

            Loader {
                objectName: "ValueMenuBranch"
                active: root.keyframe_info.on_keyframe
                visible: active
                asynchronous: false
                sourceComponent: TextLabel {
                    width: 16
                    height: root.height
                    text: "~"
                    font.pixelSize: 12
                    font.weight: 500
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: root.keyframe_info.easing === 0 ? "#9AA3B5" : "#D4A017"
                }
            }

            MouseArea {
                id: easing_area

                objectName: "easing_area"
                anchors.fill: parent
                enabled: root.keyframe_info.on_keyframe
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                // Opening the list is not an edit: the interaction count stays.
                onClicked: root.open_easing_popup()
            }
        }
    }
}
