import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals

TestCase {
    id: testCase
    name: "TrackLane"
    width: 600
    height: 100
    visible: true
    when: windowShown

    Component {
        id: laneComponent
        TrackLane {
            width: 500
        }
    }

    function makeLane(track) {
        const lane = createTemporaryObject(laneComponent, testCase,
                                           {track: UiRecords.make_track(track), row_index: 2})
        verify(lane !== null)
        return lane
    }

    function clips(lane) {
        const found = []
        for (let i = 0; i < lane.children.length; ++i) {
            if (lane.children[i].track_id !== undefined)
                found.push(lane.children[i])
        }
        return found
    }

    function test_an_empty_track_is_a_bare_band() {
        const lane = makeLane({id: "1", kind: 0, locked: true, enabled: false})
        compare(lane.height, 60)
        compare(String(lane.color), "#161c28")
        compare(clips(lane).length, 0)
    }

    // Each clip stands at its start, as long as its duration at the zoom,
    // 55 high at 2.5 in the lane, and gets the lane's track and row.
    function test_one_clip_per_row_at_its_frames() {
        TimelineState.zoom = 2
        const lane = makeLane({id: "7", kind: 1, color: "#C99846", locked: true,
                               clips: [{id: "10", start: 5, duration: 20},
                                       {id: "11", start: 40, duration: 3}]})
        const placed = clips(lane)
        compare(placed.length, 2)
        compare([placed[0].x, placed[0].y, placed[0].width, placed[0].height], [10, 2.5, 40, 55])
        compare([placed[1].x, placed[1].width], [80, 6])
        compare([placed[1].track_id, placed[1].track_kind, placed[1].locked, placed[1].lane_index],
                ["7", 1, true, 2])
        TimelineState.zoom = 0.05
        fuzzyCompare(placed[0].width, 1, 1e-6)
    }
}
