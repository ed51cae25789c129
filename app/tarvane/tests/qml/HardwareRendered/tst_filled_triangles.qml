import QtQuick
import QtTest
import Tarvane
import Tarvane.Globals
import Tarvane.Editor
import Tarvane.TestSupport

// Triangles drawn by Qt Quick's hardware renderer in a window on an X
// server, where the offscreen tests' software renderer cannot show a fill
// that the hardware one loses.
TestCase {
    id: testCase
    name: "FilledTriangles"
    width: 400
    height: 120
    visible: true
    when: windowShown

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: "#808080"
    }

    Component {
        id: rulerComponent
        TimelineRuler {
            width: 300
        }
    }

    Component {
        id: fadeComponent
        ClipFadeOverlay {
            y: 40
            host: QtObject {
                readonly property real clip_width: 200
                readonly property real clip_height: 60
                readonly property bool dimmed: false
            }
            fade_end: 50
        }
    }

    function init() {
        TestGlobals.set(EditorState, "project", UiRecords.make_projection({timeline: {
            fps_num: 30, fps_den: 1,
            tracks: [{id: "1", kind: 0, clips: [{id: "10", start: 0, duration: 300,
                                                 start_num: 30, start_den: 1,
                                                 duration_num: 30, duration_den: 1}]}]}}))
        TimelineState.zoom = 2
        TimelineInteraction.scroll_x = 0
    }

    // The grab holds device pixels: at 200 % each point of the scene is two
    // of them across, so a scene point is read at its device position.
    function red_at(image, x, y) {
        const ratio = image.width / testCase.width
        return image.red(Math.floor(x * ratio), Math.floor(y * ratio))
    }

    function test_the_renderer_is_the_hardware_one() {
        verify(backdrop.GraphicsInfo.api !== GraphicsInfo.Software
               && backdrop.GraphicsInfo.api !== GraphicsInfo.Unknown,
               "run on an X server without QT_QUICK_BACKEND=software")
    }

    // The pin's tip hangs below its head (y 3 to 13), 10 wide at y 12 and
    // narrowing to its point at y 17; its 1 px line runs at playhead_x.
    function test_the_playhead_has_its_tip() {
        TimelineState.playhead = 61
        const ruler = createTemporaryObject(rulerComponent, testCase)
        const x = ruler.playhead_x
        const image = grabImage(testCase)
        for (const point of [[x - 2, 14], [x + 2, 14], [x - 1, 15], [x + 1, 15]])
            verify(red_at(image, point[0], point[1]) > 0xD0, `tip pixel at ${point}`)
        for (const point of [[x - 5, 14], [x + 6, 14], [x - 2, 18]])
            verify(red_at(image, point[0], point[1]) < 0xA0, `no tip at ${point}`)
    }

    // The shade darkens the corner above the ramp, on either end of the clip.
    function test_the_fade_shade_darkens_its_corner_data() {
        return [{tag: "fade in", from_left: true, corner_x: 3},
                {tag: "fade out", from_left: false, corner_x: 196}]
    }

    function test_the_fade_shade_darkens_its_corner(data) {
        createTemporaryObject(fadeComponent, testCase, {from_left: data.from_left})
        const image = grabImage(testCase)
        verify(red_at(image, data.corner_x, 43) < 0x68, "shaded corner")
        verify(red_at(image, 100, 95) === 0x80, "clear beyond the ramp")
    }
}
