#version 450
#include "effect_header.glsl"

void main() {
  float p = fx.p0.x;
  vec4 white = vec4(1.0);
  out_color = p < 0.5 ? mix(O(uv), white, 2.0 * p) : mix(white, S(uv), 2.0 * p - 1.0);
}
