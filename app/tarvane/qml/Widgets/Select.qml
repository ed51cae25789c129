import QtQuick
import QtQuick.Controls
import Tarvane
import Tarvane.Editor

// The inspector's compact drop-down field: the current value (or a
// placeholder) and a "v" glyph on a dark 28 px face. A click opens a fresh
// SelectPopup below it; the chosen row comes back through `selected`. The
// field never changes `value` itself: the section that places it binds
// `value` to the setting, so the field shows a choice once it is applied.
// Tab reaches it, and Return, Space, Up or Down then open the list, which
// takes the arrows and Return (see SelectPopup); the arrows never choose on
// the closed field, as every choice here is an edit of the clip. When the
// list closes the keys come back to the field that opened it from them.
// To assistive technology it is a combo box named by its row ("Font"),
// whose value is what it shows, expanded while its list is open, that opens
// the list when pressed.
ComboBoxItem {
    id: root

    property string value: ""
    // The option rows the popup offers (a list of strings).
    property var options: []
    property string placeholder: "Select"
    // Whether the popup shows a search field over its rows.
    property bool searchable: false
    // The popup's search text, emptied at every opening.
    property string search_text: ""
    // The popup shown for this field, or null.
    property var popup: null
    // Whether the shown popup was opened while the field had the keys.
    property bool keys_lent: false

    signal selected(string value)

    function open_popup() {
        root.search_text = ""
        const next = popupComponent.createObject(root)
        if (next === null) {
            console.warn("Select: the option list could not be created")
            return
        }
        const had_keys = tab_stop.activeFocus
        root.close_popup()
        next.closePolicy = Popup.CloseOnPressOutside | Popup.CloseOnEscape
        next.closed.connect(() => root.take_keys_back(next))
        root.keys_lent = had_keys
        next.open()
        root.popup = next
    }

    // A list closed by Escape or a press outside is gone as well.
    function take_keys_back(closed) {
        if (root.popup !== null && root.popup !== closed)
            return
        root.popup = null
        if (root.keys_lent)
            tab_stop.forceActiveFocus()
        root.keys_lent = false
    }

    function close_popup() {
        const shown = root.popup
        root.popup = null
        if (shown)
            shown.close()
    }

    implicitWidth: valueLabel.implicitWidth + 32
    implicitHeight: 28
    height: 28
    accessible_value: valueLabel.text
    expanded: root.popup !== null
    // Makes the field an object of the accessible tree; its interface is
    // ComboBoxItem's own.
    Accessible.role: Accessible.ComboBox
    onPress_requested: root.open_popup()

    Rectangle {
        objectName: "face"
        width: root.width
        height: 28
        radius: 3
        color: area.containsMouse ? "#232323" : "#1A1A1A"
    }

    Component {
        id: popupComponent

        SelectPopup {}
    }

    TextLabel {
        id: valueLabel

        objectName: "value_label"
        x: 8
        width: root.width - 32
        height: 28
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: root.value !== "" ? root.value : root.placeholder
        color: root.value !== "" ? "#EEF0F4" : "#5C6578"
        Accessible.ignored: true
    }

    TextLabel {
        objectName: "glyph"
        x: root.width - 20
        width: 12
        height: 28
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11
        color: "#5C6578"
        text: "v"
        Accessible.ignored: true
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.open_popup()
    }

    TabStop {
        id: tab_stop

        objectName: "select_keys"
        onActivated: root.open_popup()
        Keys.onUpPressed: root.open_popup()
        Keys.onDownPressed: root.open_popup()
    }
}
