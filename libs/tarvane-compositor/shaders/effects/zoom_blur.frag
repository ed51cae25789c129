#version 450
#include "effect_header.glsl"

void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0);
  // Towards the layer's own centre.
  vec2 centre = to_canvas(vec2(0.5, 0.5));
  vec2 radial = uv - centre;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 16; ++i) {
    float t = float(i) / 15.0 - 0.5;
    sum += S(centre + radial * (1.0 + t * a * 0.5));
  }
  out_color = sum / 16.0;
}
