import QtQuick
import Tarvane

// The single, always selected sub-tab of a category without sources.
SubTabBar {
    selected: "shapes"
    tabs: [{ id: "shapes", label: "Shapes" }]
}
