import QtQuick

// A conditional layer: its item exists only while `active` holds, and each
// activation builds a fresh one, so a reopened layer starts from its
// initial state. A layer given by the URL of its file (`layer_file`) instead of
// an inline component is compiled only when it is first shown, not with the
// window that holds it; `initial` gives its required properties their
// values.
Loader {
    id: root

    property string layer_file: ""
    property var initial: ({})

    visible: root.active
    asynchronous: false

    Component.onCompleted: {
        if (root.layer_file.length > 0)
            root.setSource(root.layer_file, root.initial)
    }

    onStatusChanged: {
        if (root.status === Loader.Error)
            console.warn("layer " + root.objectName + " could not be built")
    }
}
