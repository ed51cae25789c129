import QtQuick
import Tarvane

// The single, always selected sub-tab of a category without sources.
SubTabBar {
    selected: "titles"
    tabs: [{ id: "titles", label: "Add text" }]
}
