import QtQuick

// The "Undo" button of an applied plan's row.
AssistantTextButton {
    text: "Undo"
}
