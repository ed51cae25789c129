import QtQuick
import Tarvane
import Tarvane.Globals
import Tarvane.Editor

// The tiles of a filmstrip or a waveform over a media clip, as the
// application answers for the visible columns of the clip. The answer is the
// model itself; the binding asks again whenever the clip, the zoom, the
// scroll, the rate, the direction or the delivered tiles (strip_revision)
// change. One tile element per row of the answer, placed and filled by
// StripTiles and kept through new answers (another zoom, a scroll, a
// delivered tile). A reversed clip's sound runs from right to left: its
// waveform tiles are drawn mirrored. A ramped clip's filmstrip shows at each
// tile the picture the clip shows there, and its waveform tiles stretch and
// narrow with the ramp under the ticks that play them.
StripTiles {
    id: root

    required property var host
    property bool waveform: false
    property real normal_opacity: 1

    tiles: {
        const timeline = EditorState.project.timeline
        const clip = root.host.clip
        const view = root.host.strip_view
        const revision = StripState.strip_revision
        if (root.waveform)
            return StripState.request_waveform(clip.media, clip.source_in_s, clip.duration,
                                               timeline.fps_num, timeline.fps_den, clip.speed,
                                               view.px_per_frame, view.first_column,
                                               view.last_column, clip.reversed,
                                               clip.ramp_source_times, revision)
        return StripState.request_filmstrip(clip.media, clip.source_in_s, clip.duration,
                                            timeline.fps_num, timeline.fps_den, clip.speed,
                                            view.px_per_frame, view.first_column,
                                            view.last_column, clip.reversed,
                                            clip.ramp_source_times, revision)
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
