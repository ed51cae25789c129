import QtQuick
import Tarvane
import Tarvane.Editor

// The sources of the library's Audio category; the choice is kept in
// LibraryNavigation, so it outlives the header.
SubTabBar {
    selected: LibraryNavigation.audio_source
    tabs: [{ id: "local", label: "Local" }, { id: "sfx", label: "Sound effects" }, { id: "stock", label: "Stock music" }, { id: "ai", label: "AI generated" }]
    onSelect: id => LibraryNavigation.audio_source = id
}
