import QtQuick
import Tarvane
import Tarvane.Editor

// The sources of the library's Media category; the choice is kept in
// LibraryNavigation, so it outlives the header.
SubTabBar {
    selected: LibraryNavigation.media_source
    tabs: [{ id: "local", label: "Local" }, { id: "stock", label: "Stock" }, { id: "ai", label: "AI media" }]
    onSelect: id => LibraryNavigation.media_source = id
}
