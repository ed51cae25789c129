#version 450
#include "effect_header.glsl"

void main() {
  float cell = max(fx.p0.x, 1.0);
  vec2 p = uv * fx.resolution.xy;
  vec2 snapped = (floor(p / cell) + 0.5) * cell;
  out_color = S(snapped * fx.resolution.zw);
}
