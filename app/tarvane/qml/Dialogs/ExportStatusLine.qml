import QtQuick
import Tarvane
import Tarvane.Globals

// How the last export ended, in the application's own sentence: red when it
// failed or was cancelled, amber when the file was written. Wrapped, never
// cut, so a long destination path grows the dialog.
TextLabel {
    text: ExportState.status_text
    wrapMode: Text.WordWrap
    font.pixelSize: 11
    color: ExportState.export_failed ? "#FF6B6B" : "#D4A017"
}
