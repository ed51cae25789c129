#version 450
#include "effect_header.glsl"

void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0);
  vec2 radial = uv - vec2(0.5, 0.5);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 16; ++i) {
    float t = float(i) / 15.0 - 0.5;
    sum += S(vec2(0.5, 0.5) + radial * (1.0 + t * a * 0.5));
  }
  out_color = sum / 16.0;
}
