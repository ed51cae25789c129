import QtQuick

// Stops the running prompt; it takes the send button's place while one runs.
AssistantRoundButton {
    id: root

    color: root.hovered ? "#1CEEF0F4" : "#10EEF0F4"

    AssistantStopIcon { tint: "#EEF0F4" }
}
