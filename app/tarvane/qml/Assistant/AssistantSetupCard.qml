import QtQuick
import Tarvane
import Tarvane.Globals

// Shown while no AI provider is configured: which file to edit and what to
// put in it, or, when the file is there but could not be read, what is wrong
// with it. The assistant reads the file again for every prompt, so the card
// offers no action of its own.
Item {
    id: root

    readonly property bool file_fault: AssistantState.config_error.length > 0

    implicitHeight: column.implicitHeight + 32

    Column {
        id: column

        x: 16
        y: 16
        width: Math.max(root.width - 32, 0)
        spacing: 8

        TextLabel {
            objectName: "card_title"
            width: column.width
            text: root.file_fault ? "Couldn't read the AI provider settings" : "Connect an AI provider"
            font.pixelSize: 13
            font.weight: 600
            wrapMode: Text.Wrap
        }
        TextLabel {
            objectName: "config_error"
            visible: root.file_fault
            width: column.width
            text: AssistantState.config_error
            color: "#FF6B6B"
            font.pixelSize: 11
            font.weight: 400
            wrapMode: Text.Wrap
        }
        TextLabel {
            visible: !root.file_fault
            width: column.width
            text: "Add an [ai] table to:"
            color: "#9AA3B5"
            font.pixelSize: 11
            font.weight: 400
            wrapMode: Text.Wrap
        }
        TextLabel {
            objectName: "config_path"
            visible: !root.file_fault
            width: column.width
            text: AssistantState.config_path
            color: "#9AA3B5"
            mono: true
            font.pixelSize: 11
            font.weight: 400
            wrapMode: Text.Wrap
        }
        TextLabel {
            objectName: "config_sample"
            width: column.width
            text: "[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama3.1\"\n# api_key_env = \"OPENAI_API_KEY\""
            color: "#5C6578"
            mono: true
            font.pixelSize: 11
            font.weight: 400
            wrapMode: Text.Wrap
        }
        TextLabel {
            objectName: "card_note"
            width: column.width
            text: "Works with Ollama, LM Studio, or any OpenAI-compatible endpoint. Edits apply on your next prompt \u2014 no restart needed."
            color: "#5C6578"
            font.pixelSize: 11
            font.weight: 400
            wrapMode: Text.Wrap
        }
    }
}
