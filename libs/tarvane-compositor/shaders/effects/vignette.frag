#version 450
#include "effect_header.glsl"

void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0);
  vec4 c = S(uv);
  // About the layer's own centre, out to its own corners.
  float dist = distance(to_layer(uv), vec2(0.5, 0.5)) * 1.4142135624;
  float v = 1.0 - a * smoothstep(0.4, 1.0, dist);
  out_color = vec4(c.rgb * v, c.a);
}
