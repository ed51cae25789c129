import QtQuick
import QtQuick.Shapes

// A rounded square (a squircle) outline drawn on a 24 × 24 grid, shown at
// 16 × 16: eight cubic segments through the side midpoints, stroke 1.5.
Item {
    id: root

    property color tint

    width: 16
    height: 16

    Shape {
        width: 24
        height: 24
        scale: root.width / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            strokeColor: root.tint
            strokeWidth: 1.5
            fillColor: "transparent"
            PathSvg {
                path: "M2 12C2 7.28595 2 4.92893 3.46447 3.46447C4.92893 2 7.28595 2 12 2"
                      + "C16.714 2 19.0711 2 20.5355 3.46447C22 4.92893 22 7.28595 22 12"
                      + "C22 16.714 22 19.0711 20.5355 20.5355C19.0711 22 16.714 22 12 22"
                      + "C7.28595 22 4.92893 22 3.46447 20.5355C2 19.0711 2 16.714 2 12Z"
            }
        }
    }
}
