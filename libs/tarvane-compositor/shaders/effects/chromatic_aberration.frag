#version 450
#include "effect_header.glsl"

// Red pushed outward from the layer's centre, blue inward, green in place.
void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0) * 0.02;
  vec2 dir = uv - to_canvas(vec2(0.5, 0.5));
  vec4 mid = S(uv);
  out_color = vec4(S(uv + dir * a).r, mid.g, S(uv - dir * a).b, mid.a);
}
