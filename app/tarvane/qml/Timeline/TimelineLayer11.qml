import QtQuick

// Placeholder of one of the feedback layers drawn over the lanes: the panel
// creates it while its condition holds and hands it the panel.
Item {
    property Item panel
}
