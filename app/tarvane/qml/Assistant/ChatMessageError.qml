import QtQuick

// A failure of a run: a status row in red.
ChatMessageStatus {
    color: "#FF6B6B"
}
