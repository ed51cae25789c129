import QtQuick
import Tarvane

// The single, always selected sub-tab of a category without sources.
SubTabBar {
    selected: "all"
    tabs: [{ id: "all", label: "All effects" }]
}
