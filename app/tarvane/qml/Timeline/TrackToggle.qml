import QtQuick
import QtQuick.Controls
import Tarvane

// A toggle of a track header row: a glyph of its own for each flag (an eye
// for hide, a speaker for mute, a microphone for the voice that music ducks
// under, a padlock for lock), a tooltip saying what a click does, and to
// assistive technology a check box of that name whose checked state is the
// flag. It only shows the flag its owner hands in and reports clicks: a
// click never changes its look, which follows when the application
// publishes the track again. Tab reaches it, and Space or Return then
// toggles it.
Item {
    id: root

    // "hide", "mute", "voice" or "lock".
    property string glyph
    property bool active: false
    // What the toggle stands for, read out by assistive technology.
    property string name
    // What a click does now, shown while the pointer rests on it.
    property string tip

    signal toggled()

    // The actions of assistive technology, found by these names: a click.
    function accessiblePressAction() {
        root.toggled()
    }
    function accessibleToggleAction() {
        root.toggled()
    }

    readonly property var paths: ({
        // An eye; crossed out while the track is hidden.
        hide: "M2 12s3.5-6 10-6 10 6 10 6-3.5 6-10 6-10-6-10-6z M12 9.5a2.5 2.5 0 1 0 0 5 2.5 2.5 0 1 0 0-5"
              + (root.active ? " M4 4l16 16" : ""),
        // A speaker, with a cross while muted and waves while not.
        mute: "M11 5L6 9H3v6h3l5 4z" + (root.active ? " M16 9l5 6 M21 9l-5 6" : " M15.5 9a4 4 0 0 1 0 6 M18.5 6.5a7.5 7.5 0 0 1 0 11"),
        // A microphone.
        voice: "M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3z M5.5 11a6.5 6.5 0 0 0 13 0 M12 17.5V21 M9 21h6",
        // A padlock, its shackle open while unlocked.
        lock: "M6 11h12v10H6z" + (root.active ? " M8.5 11V7.5a3.5 3.5 0 0 1 7 0V11" : " M8.5 11V7.5a3.5 3.5 0 0 1 6.8-1.2")
    })

    implicitWidth: 18
    implicitHeight: 18

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.name
    Accessible.description: root.tip
    Accessible.checkable: true
    Accessible.checked: root.active

    ToolTip.visible: touch.containsMouse && root.tip !== ""
    ToolTip.delay: 500
    ToolTip.text: root.tip

    Rectangle {
        anchors.fill: parent
        radius: 3
        // Active wins over hover: #D4A017 at alpha byte 33, white at 26.
        color: root.active ? "#21D4A017" : (touch.containsMouse ? "#1AFFFFFF" : "transparent")
    }

    PlayerIcon {
        objectName: "glyph"
        anchors.fill: parent
        anchors.margins: 2
        path: root.paths[root.glyph] || ""
        stroke_width: 2
        color: root.active ? "#D4A017" : "#9AA3B5"
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.toggled()
    }

    TabStop {
        onActivated: root.toggled()
    }
}
