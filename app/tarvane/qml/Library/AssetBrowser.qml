import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The library panel: a 52 px band with the seven category buttons, a 1 px
// divider, and below it the selected category's sub-tabs (a 112 px column)
// beside its body (the Transcript's alone left out of a narrow panel). Which header and body exist follows LibraryNavigation;
// only the shown ones are built, and each visit builds them anew. A band
// too narrow for every button at full size sets them closer and their names
// smaller, down to 9 px text, so each reads whole; one narrower still shows
// the icons alone, each named by a tooltip, rather than names cut off at its
// edge, and one too narrow even for them pans sideways by wheel.
Rectangle {
    id: root

    readonly property var media_items: EditorState.project.media
    readonly property var audio_items: EditorState.project.audio_media
    readonly property real body_height: Math.max(root.height - 53, 0)
    // The Transcript's one sub-tab offers no choice: in a panel too narrow
    // for its column beside 200 px of words (the side panels at 200 % on a
    // small screen) the column goes and the words take the panel's width,
    // which held them one a line.
    readonly property bool header_shown: root.category !== "transcript" || root.width - 113 >= 200
    readonly property real body_x: root.header_shown ? 113 : 0
    readonly property real body_width: Math.max(root.width - root.body_x, 0)

    readonly property string category: LibraryNavigation.category
    readonly property string media_source: LibraryNavigation.media_source
    readonly property string audio_source: LibraryNavigation.audio_source

    // Category icons, stroked in a 24 × 24 box; `half` paths at half opacity.
    readonly property var categories: [
        { label: "Media", id: "media", icon: [
            { d: "M2 12C2 7.28595 2 4.92893 3.46447 3.46447C4.92893 2 7.28595 2 12 2C16.714 2 19.0711 2 20.5355 3.46447C22 4.92893 22 7.28595 22 12C22 16.714 22 19.0711 20.5355 20.5355C19.0711 22 16.714 22 12 22C7.28595 22 4.92893 22 3.46447 20.5355C2 19.0711 2 16.714 2 12Z" },
            { d: "M21.5 8H2.5M7 8L10.5 2.5M13.5 8L17 2.5", half: true, round: true },
            { d: "M15 14.5C15 13.8666 14.338 13.4395 13.014 12.5852C11.6719 11.7193 11.0008 11.2863 10.5004 11.6042C10 11.9221 10 12.7814 10 14.5C10 16.2186 10 17.0779 10.5004 17.3958C11.0008 17.7137 11.6719 17.2807 13.014 16.4148C14.338 15.5605 15 15.1334 15 14.5Z", half: true, round: true },
        ] },
        { label: "Audio", id: "audio", icon: root.music_notes },
        { label: "Text", id: "text", icon: [
            { d: "M12 3H8C6.11438 3 5.17157 3 4.58579 3.58579C4 4.17157 4 5.11438 4 7V7.95M12 3H16C17.8856 3 18.8284 3 19.4142 3.58579C20 4.17157 20 5.11438 20 7V7.95M12 3V8M12 21V12", round: true },
            { d: "M7 21H17", round: true },
        ] },
        { label: "Stickers", id: "stickers", icon: [
            { d: "M2 12C2 17.5228 6.47715 22 12 22C12.6477 22 13.2503 21.7004 13.7083 21.2424L21.2424 13.7083C21.7004 13.2503 22 12.6477 22 12C22 6.47715 17.5228 2 12 2C6.47715 2 2 6.47715 2 12Z" },
            { d: "M12 22C12 19.2071 12 17.8107 12.3928 16.688C13.0964 14.6773 14.6773 13.0964 16.688 12.3928C17.8107 12 19.2071 12 22 12", half: true },
        ] },
        { label: "Effects", id: "effects", icon: [
            { d: "M3.84453 7.92226C2.71849 6.79623 2.71849 4.97056 3.84453 3.84453C4.97056 2.71849 6.79623 2.71849 7.92226 3.84453L20.1555 16.0777C21.2815 17.2038 21.2815 19.0294 20.1555 20.1555C19.0294 21.2815 17.2038 21.2815 16.0777 20.1555L3.84453 7.92226Z" },
            { d: "M6 10L10 6", half: true, round: true },
            { d: "M16.1 2.30719C16.261 1.8976 16.8385 1.8976 16.9994 2.30719L17.4298 3.40247C17.479 3.52752 17.5776 3.62651 17.7022 3.67583L18.7934 4.1078C19.2015 4.26934 19.2015 4.849 18.7934 5.01054L17.7022 5.44252C17.5776 5.49184 17.479 5.59082 17.4298 5.71587L16.9995 6.81115C16.8385 7.22074 16.261 7.22074 16.1 6.81116L15.6697 5.71587C15.6205 5.59082 15.5219 5.49184 15.3973 5.44252L14.3061 5.01054C13.898 4.849 13.898 4.26934 14.3061 4.1078L15.3973 3.67583C15.5219 3.62651 15.6205 3.52752 15.6697 3.40247L16.1 2.30719Z" },
            { d: "M19.9672 9.12945C20.1281 8.71987 20.7057 8.71987 20.8666 9.12945L21.0235 9.5288C21.0727 9.65385 21.1713 9.75284 21.2959 9.80215L21.6937 9.95965C22.1018 10.1212 22.1018 10.7009 21.6937 10.8624L21.2959 11.0199C21.1713 11.0692 21.0727 11.1682 21.0235 11.2932L20.8666 11.6926C20.7057 12.1022 20.1281 12.1022 19.9672 11.6926L19.8103 11.2932C19.7611 11.1682 19.6625 11.0692 19.5379 11.0199L19.14 10.8624C18.732 10.7009 18.732 10.1212 19.14 9.95965L19.5379 9.80215C19.6625 9.75284 19.7611 9.65385 19.8103 9.5288L19.9672 9.12945Z", half: true },
            { d: "M5.1332 15.3072C5.29414 14.8976 5.87167 14.8976 6.03261 15.3072L6.18953 15.7065C6.23867 15.8316 6.33729 15.9306 6.46188 15.9799L6.85975 16.1374C7.26783 16.2989 7.26783 16.8786 6.85975 17.0401L6.46188 17.1976C6.33729 17.2469 6.23867 17.3459 6.18953 17.471L6.03261 17.8703C5.87167 18.2799 5.29414 18.2799 5.1332 17.8703L4.97628 17.471C4.92714 17.3459 4.82852 17.2469 4.70393 17.1976L4.30606 17.0401C3.89798 16.8786 3.89798 16.2989 4.30606 16.1374L4.70393 15.9799C4.82852 15.9306 4.92714 15.8316 4.97628 15.7065L5.1332 15.3072Z", half: true },
        ] },
        { label: "Transitions", id: "transitions", icon: [
            { d: "M12.5 18C12.5 18 18.5 13.5811 18.5 12C18.5 10.4188 12.5 6 12.5 6", round: true },
            { d: "M5.50005 18C5.50005 18 11.5 13.5811 11.5 12C11.5 10.4188 5.5 6 5.5 6", round: true },
        ] },
        // Lines of text beside a speech mark: the words of the clips.
        { label: "Transcript", id: "transcript", icon: [
            { d: "M3 6H21M3 11H21M3 16H12", round: true },
            { d: "M16 15.5H21V19.5H18L16 21V15.5Z", half: true, round: true },
        ] },
    ]

    // Two note heads on stems joined by a beam: the Audio category and the
    // stock music card.
    readonly property var music_notes: [
        { d: "M9 19C9 20.6569 7.65685 22 6 22C4.34315 22 3 20.6569 3 19C3 17.3431 4.34315 16 6 16C7.65685 16 9 17.3431 9 19Z" },
        { d: "M21 17C21 18.6569 19.6569 20 18 20C16.3431 20 15 18.6569 15 17C15 15.3431 16.3431 14 18 14C19.6569 14 21 15.3431 21 17Z" },
        { d: "M9 19V8", half: true },
        { d: "M21 17V6", half: true },
        { d: "M15.7351 3.75466L11.7351 5.08799C10.4151 5.52801 9.75503 5.74801 9.37752 6.27179C9 6.79556 9 7.49128 9 8.88273V11.9997L21 7.99969V7.54939C21 5.01693 21 3.7507 20.1694 3.15206C19.3388 2.55341 18.1376 2.95383 15.7351 3.75466Z", round: true },
    ]
    readonly property var sparkles: [
        { d: "M12 2l2.3 7.7L22 12l-7.7 2.3L12 22l-2.3-7.7L2 12l7.7-2.3L12 2z", fill: true },
        { d: "M19.5 2.5l.9 2.6 2.6.9-2.6.9-.9 2.6-.9-2.6-2.6-.9 2.6-.9.9-2.6z", fill: true },
    ]

    // The category strip at full size: each name at 12 px with 5 px on each
    // side (at least 38 px for the icon), 10 px apart, 4 px in from each end.
    // Narrower, the buttons go 2 px apart with 2 px beside each name, and the
    // names get what is left, to no less than 9 px. Where that is less, the
    // buttons are their 24 px icons side by side.
    readonly property int category_count: root.categories.length
    readonly property real strip_natural_width: categoryMeasure.implicitWidth + 10 * root.category_count
        + 10 * Math.max(0, root.category_count - 1) + 8
    readonly property bool strip_fits: root.width <= 0 || root.strip_natural_width <= root.width
    readonly property int strip_narrow_font_size: Math.min(12, Math.floor(12 * (root.width - 8 - 4 * root.category_count
        - 2 * Math.max(0, root.category_count - 1)) / Math.max(1, categoryMeasure.implicitWidth)))
    readonly property bool strip_names_shown: root.strip_fits || root.strip_narrow_font_size >= 9
    readonly property real strip_spacing: root.strip_fits ? 10 : root.strip_names_shown ? 2 : 0
    readonly property real strip_label_room: root.strip_fits ? 10 : 4
    readonly property real strip_least: root.strip_fits ? 38 : 24
    readonly property int strip_font_size: root.strip_fits ? 12 : Math.max(9, root.strip_narrow_font_size)

    implicitWidth: 113
    implicitHeight: 53
    radius: 6
    color: "#1A2030"
    clip: true

    // The category names at full size, never shown.
    Row {
        id: categoryMeasure

        visible: false

        Repeater {
            model: root.categories

            // qmllint disable unqualified
            TextLabel {
                required property var modelData

                text: modelData.label
                font.pixelSize: 12
                font.weight: 600
            }
            // qmllint enable unqualified
        }
    }

    Rectangle {
        objectName: "header_band"
        width: root.width
        height: 52
        color: "#222A3A"

        Flickable {
            id: categoryStrip

            objectName: "category_strip"
            anchors.fill: parent
            clip: true
            contentWidth: buttonRow.width
            contentHeight: 52
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds

            // The strip scrolls only across: any wheel turn moves it sideways,
            // so a narrow panel can reach the last categories without a drag.
            WheelStepHandler {
                flickable: categoryStrip
                sideways: true
            }

            WheelStepHandler {
                flickable: categoryStrip
                orientation: Qt.Horizontal
            }

            Row {
                id: buttonRow

                objectName: "category_buttons"
                leftPadding: 4
                rightPadding: 4
                spacing: root.strip_spacing

                Repeater {
                    model: root.categories

                    // qmllint disable unqualified
                    CategoryButton {
                        required property var modelData

                        height: 52
                        label: modelData.label
                        category_id: modelData.id
                        icon: modelData.icon
                        font_size: root.strip_font_size
                        name_shown: root.strip_names_shown
                        label_room: root.strip_label_room
                        least_width: root.strip_least
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    Rectangle {
        objectName: "divider"
        y: 52
        width: root.width
        height: 1
        color: "#12161F"
    }

    Item {
        id: bodyRow

        objectName: "body_row"
        y: 53
        width: root.width
        height: root.body_height

        Item {
            id: headerCell

            objectName: "header_cell"
            visible: root.header_shown
            width: 112
            height: root.body_height

            Repeater {
                model: [
                    { name: "MediaSubTabs", shown: root.category === "media", component: mediaTabs },
                    { name: "AudioSubTabs", shown: root.category === "audio", component: audioTabs },
                    { name: "TextSubTabs", shown: root.category === "text", component: textTabs },
                    { name: "StickerSubTabs", shown: root.category === "stickers", component: stickerTabs },
                    { name: "EffectsSubTabs", shown: root.category === "effects", component: effectsTabs },
                    { name: "TransitionsSubTabs", shown: root.category === "transitions", component: transitionsTabs },
                    { name: "TranscriptSubTabs", shown: root.category === "transcript", component: transcriptTabs },
                ]

                Loader {
                    required property var modelData

                    objectName: modelData.name
                    active: modelData.shown
                    visible: active
                    asynchronous: false
                    width: 112
                    height: root.body_height // qmllint disable unqualified
                    sourceComponent: modelData.component
                }
            }
        }

        Rectangle {
            objectName: "header_divider"
            visible: root.header_shown
            x: 112
            width: 1
            height: root.body_height
            color: "#12161F"
        }

        Item {
            id: bodyArea

            objectName: "body_area"
            x: root.body_x
            width: root.body_width
            height: root.body_height

            Repeater {
                model: [
                    { name: "MediaTabBody", shown: root.category === "media" && root.media_source === "local", component: mediaBody },
                    { name: "StockLibraryCard", shown: root.category === "media" && root.media_source === "stock", component: stockLibraryCard },
                    { name: "AiMediaCard", shown: root.category === "media" && root.media_source === "ai", component: aiMediaCard },
                    { name: "AudioTabBody", shown: root.category === "audio" && root.audio_source === "local", component: audioBody },
                    { name: "SoundEffectsCard", shown: root.category === "audio" && root.audio_source === "sfx", component: soundEffectsCard },
                    { name: "StockMusicCard", shown: root.category === "audio" && root.audio_source === "stock", component: stockMusicCard },
                    { name: "AiAudioCard", shown: root.category === "audio" && root.audio_source === "ai", component: aiAudioCard },
                    { name: "TextTabBody", shown: root.category === "text", component: textBody },
                    { name: "ShapesTabBody", shown: root.category === "stickers", component: shapesBody },
                    { name: "EffectsTabBody", shown: root.category === "effects", component: effectsBody },
                    { name: "TransitionsTabBody", shown: root.category === "transitions", component: transitionsBody },
                    { name: "TranscriptTabBody", shown: root.category === "transcript", component: transcriptBody },
                ]

                Loader {
                    required property var modelData

                    objectName: modelData.name
                    active: modelData.shown
                    visible: active
                    asynchronous: false
                    width: root.body_width // qmllint disable unqualified
                    height: root.body_height // qmllint disable unqualified
                    sourceComponent: modelData.component
                }
            }
        }
    }

    Component { id: mediaTabs; MediaSubTabs {} }
    Component { id: audioTabs; AudioSubTabs {} }
    Component { id: textTabs; TextSubTabs {} }
    Component { id: stickerTabs; StickerSubTabs {} }
    Component { id: effectsTabs; EffectsSubTabs {} }
    Component { id: transitionsTabs; TransitionsSubTabs {} }
    Component { id: transcriptTabs; TranscriptSubTabs {} }

    Component { id: mediaBody; MediaTabBody { items: root.media_items } } // qmllint disable unqualified
    Component { id: audioBody; AudioTabBody { items: root.audio_items } } // qmllint disable unqualified
    Component { id: textBody; TextTabBody {} }
    Component { id: shapesBody; ShapesTabBody {} }
    Component { id: effectsBody; EffectsTabBody {} }
    Component { id: transitionsBody; TransitionsTabBody {} }
    Component { id: transcriptBody; TranscriptTabBody {} }

    Component {
        id: stockLibraryCard

        LibraryCard {
            title: "Stock library"
            description: "Royalty-free clips and backgrounds, browsable without leaving the editor. Coming soon."
            icon: [{ d: "M4 4h7.2v7.2H4V4zm8.8 0H20v7.2h-7.2V4zM4 12.8h7.2V20H4v-7.2zm8.8 0H20V20h-7.2v-7.2z", fill: true }]
        }
    }

    Component {
        id: aiMediaCard

        LibraryCard {
            title: "AI media"
            description: "Generate images and video clips from a prompt, straight into the library. Coming soon."
            icon: root.sparkles // qmllint disable unqualified
        }
    }

    Component {
        id: soundEffectsCard

        LibraryCard {
            title: "Sound effects"
            description: "A built-in pack of whooshes, dings, and ambience. Coming soon."
            icon: [{ d: "M3 9h2.4v6H3V9zm4.4-3h2.4v12H7.4V6zm4.4-3h2.4v18h-2.4V3zm4.4 3h2.4v12h-2.4V6zm4.4 3H23v6h-2.4V9z", fill: true }]
        }
    }

    Component {
        id: stockMusicCard

        LibraryCard {
            title: "Stock music"
            description: "Royalty-free tracks to score your edit. Coming soon."
            icon: root.music_notes // qmllint disable unqualified
        }
    }

    Component {
        id: aiAudioCard

        LibraryCard {
            title: "AI generated"
            description: "Generate music and voice-overs from a prompt. Coming soon."
            icon: root.sparkles // qmllint disable unqualified
        }
    }
}
