import QtQuick
import QtQuick.Shapes

// A Shape for content that scrolls under a clipping parent (the inspector's
// rows, the timeline's clips and ruler, the library's grids). Qt Quick's
// software renderer draws a shape through a render node of its own, and it
// hands a node whose bounds lie wholly outside the clip an empty clip, which
// the shape takes for none: rows scrolled out of the inspector painted their
// keyframe arrows over the title bar, and the ruler's playhead tip scrolled
// past the lanes left a band of copies over the track headers, where nothing
// else repainted. Under that renderer the shape's bounds are therefore made
// to reach past any view (one line from far above-left to far below-right,
// neither stroked nor filled, so it draws nothing), so that they always meet
// the clip and the renderer hands the true one; with a GPU the path is
// empty. A pair of single points does not do: zero-length pieces add nothing
// to the bounds, which then reached only up and left of the shape.
Shape {
    id: root

    // Read on the item: the attached GraphicsInfo of a path element knows no window.
    readonly property bool software_renderer: GraphicsInfo.api === GraphicsInfo.Software

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillColor: "transparent"
        PathSvg {
            path: root.software_renderer
                  ? "M -100000 -100000 L 100000 100000" : ""
        }
    }
}
