import QtQuick

// A conditional layer: its item exists only while `active` holds, and each
// activation builds a fresh one, so a reopened layer starts from its
// initial state.
Loader {
    id: root

    visible: root.active
    asynchronous: false

    onStatusChanged: {
        if (root.status === Loader.Error)
            console.warn("layer " + root.objectName + " could not be built")
    }
}
