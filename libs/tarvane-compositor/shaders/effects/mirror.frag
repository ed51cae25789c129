#version 450
#include "effect_header.glsl"

// Mode 0: left half reflected onto the right; 1: right onto left; 2: top onto
// bottom; anything else: bottom onto top; the halves are the layer's own.
void main() {
  int mode = int(fx.p0.x + 0.5);
  vec2 p = to_layer(uv);
  if (mode == 0) {
    if (p.x > 0.5) p.x = 1.0 - p.x;
  } else if (mode == 1) {
    if (p.x < 0.5) p.x = 1.0 - p.x;
  } else if (mode == 2) {
    if (p.y > 0.5) p.y = 1.0 - p.y;
  } else {
    if (p.y < 0.5) p.y = 1.0 - p.y;
  }
  out_color = S(to_canvas(p));
}
