import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The tiles of a filmstrip or a waveform over a media clip, as the
// application answers for the visible columns of the clip. The answer is the
// model itself; the binding asks again whenever the query (the clip's file,
// in point, length, speed, direction and ramp, the timeline's rate, the
// view's scale and columns) or the delivered tiles (strip_revision) change.
// A new projection tells a rippled clip that all its fields changed: the
// query, held by StripTiles, tells it apart from one that only moved, which
// keeps its answer. One tile element per row of the answer, placed and
// filled by StripTiles and kept through new answers (another zoom, a
// scroll, a delivered tile). A reversed clip's sound runs from right to
// left: its waveform tiles are drawn mirrored. A ramped clip's filmstrip
// shows at each tile the picture the clip shows there, and its waveform
// tiles stretch and narrow with the ramp under the ticks that play them.
StripTiles {
    id: root

    required property var host
    property bool waveform: false
    property real normal_opacity: 1

    query: {
        const timeline = EditorState.project.timeline
        const clip = root.host.clip
        const view = root.host.strip_view
        return {media: clip.media, source_in_s: clip.source_in_s, length: clip.duration,
                fps_num: timeline.fps_num, fps_den: timeline.fps_den, speed: clip.speed,
                px_per_frame: view.px_per_frame, first_column: view.first_column,
                last_column: view.last_column, reversed: clip.reversed,
                ramp_times: clip.ramp_source_times}
    }
    tiles: {
        const q = root.query
        const revision = StripState.strip_revision
        if (q.media === undefined)
            return []
        if (root.waveform)
            return StripState.request_waveform(q.media, q.source_in_s, q.length, q.fps_num,
                                               q.fps_den, q.speed, q.px_per_frame,
                                               q.first_column, q.last_column, q.reversed,
                                               q.ramp_times, revision)
        return StripState.request_filmstrip(q.media, q.source_in_s, q.length, q.fps_num,
                                            q.fps_den, q.speed, q.px_per_frame, q.first_column,
                                            q.last_column, q.reversed, q.ramp_times, revision)
    }
    readonly property bool mirrored: root.waveform && !!root.host.clip && root.host.clip.reversed

    // A clip that reaches past its file's end (a shorter file relinked) shows
    // and sounds nothing there: its strips end where the file does.
    readonly property real past_end_width: root.host.clip
                                           ? root.host.clip.past_end * root.host.strip_view.px_per_frame
                                           : 0

    width: Math.max(root.host.clip_width - root.past_end_width, 0)
    clip: root.past_end_width > 0
    height: root.tile_height
    tile_height: root.host.clip_height
    tile_opacity: root.host.dimmed ? 0.35 : root.normal_opacity
    fill_mode: Image.Stretch
    tile: Component {
        ClipStripTile {
            mirror: root.mirrored // qmllint disable unqualified
        }
    }
}
