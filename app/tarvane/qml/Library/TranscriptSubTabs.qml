import QtQuick
import Tarvane

// The single, always selected sub-tab of the Transcript category.
SubTabBar {
    selected: "words"
    tabs: [{ id: "words", label: "Words" }]
}
