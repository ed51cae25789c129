import QtQuick
import Tarvane
import Tarvane.Globals

// The tiles of a filmstrip or a waveform over a media clip, as the
// application answers for the visible columns of the clip. The answer is the
// model itself; the binding asks again whenever the clip, the zoom, the
// scroll, the rate or the delivered tiles (strip_revision) change.
Item {
    id: root

    required property var host
    property bool waveform: false
    property real tile_height: root.host.clip_height
    property real normal_opacity: 1
    property int fill_mode: Image.Stretch

    readonly property var tiles: {
        const timeline = EditorState.project.timeline
        const clip = root.host.clip
        const revision = StripState.strip_revision
        if (root.waveform)
            return StripState.request_waveform(clip.media, clip.source_in_s, clip.duration,
                                               timeline.fps_num, timeline.fps_den, clip.speed,
                                               root.host.px_per_frame, root.host.first_strip_column,
                                               root.host.last_strip_column, revision)
        return StripState.request_filmstrip(clip.media, clip.source_in_s, clip.duration,
                                            timeline.fps_num, timeline.fps_den, clip.speed,
                                            root.host.px_per_frame, root.host.first_strip_column,
                                            root.host.last_strip_column, revision)
    }

    width: root.host.clip_width
    height: root.tile_height

    // One tile element per place, kept through new answers (another zoom, a
    // scroll, a delivered tile), which move and refill them instead of making
    // them anew: there are as many places as the most tiles answered yet, a
    // place added when the tiles outgrow them (spare places show nothing).
    readonly property int tile_count: root.tiles.length
    function add_places() {
        while (places.count < root.tile_count)
            places.append({})
    }
    onTile_countChanged: root.add_places()
    Component.onCompleted: root.add_places()

    ListModel {
        id: places
    }

    Repeater {
        model: places

        // qmllint disable unqualified
        ClipStripTile {
            required property int index
            readonly property var tile: root.tiles[index]
            x: tile ? tile.x : 0
            width: tile ? tile.width : 0
            height: root.tile_height
            opacity: root.host.dimmed ? 0.35 : root.normal_opacity
            source: tile ? tile.image : ""
            fill_mode: root.fill_mode
        }
        // qmllint enable unqualified
    }
}
