#version 450
#include "effect_header.glsl"

// A push to the left: `from` leaves by the left edge as `to` enters from the right.
void main() {
  float p = fx.p0.x;
  out_color = uv.x < 1.0 - p ? O(vec2(uv.x + p, uv.y)) : S(vec2(uv.x - (1.0 - p), uv.y));
}
