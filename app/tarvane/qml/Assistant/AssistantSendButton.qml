import QtQuick

// Sends the prompt. Dimmed, slate and inert while the prompt is empty; amber
// and clickable once it holds any text (spaces count).
AssistantRoundButton {
    id: root

    property bool can_send: false

    opacity: root.can_send ? 1 : 0.55
    color: root.can_send ? "#D4A017" : "#2A3142"
    can_click: root.can_send

    AssistantSendIcon { tint: "#0D0F14" }
}
